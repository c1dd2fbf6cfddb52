#include "Terminal/TerminalItem.h"
#include "Terminal/TerminalFonts.h"

#include "Terminal/TerminalEngine.h"
#include "Terminal/TerminalPane.h"
#include "Terminal/TerminalRowsNode.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QStyleHints>

#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Output that comes for this long without a pause of kOutputPauseMs is a
// flood, drawn in the terminal's own pane; the pane gives the terminal back
// to the scene after kPaneQuietMs without output.
constexpr int kPaneAfterMs = 300;
constexpr int kOutputPauseMs = 150;
constexpr int kPaneQuietMs = 300;

int engineModifiers(Qt::KeyboardModifiers mods)
{
    int out = TerminalEngine::NoModifier;
    if (mods & Qt::ShiftModifier)
        out |= TerminalEngine::Shift;
    if (mods & Qt::AltModifier)
        out |= TerminalEngine::Alt;
    if (mods & Qt::ControlModifier)
        out |= TerminalEngine::Ctrl;
    return out;
}

// Keys the engine turns into escape sequences itself.
bool specialKey(int key, bool keypad, TerminalEngine::Key *out, int *number)
{
    using K = TerminalEngine::Key;
    *number = 0;
    switch (key) {
    case Qt::Key_Return: *out = K::Enter; return true;
    case Qt::Key_Enter: *out = keypad ? K::KeypadEnter : K::Enter; return true;
    case Qt::Key_Tab: *out = K::Tab; return true;
    case Qt::Key_Backspace: *out = K::Backspace; return true;
    case Qt::Key_Escape: *out = K::Escape; return true;
    case Qt::Key_Up: *out = K::Up; return true;
    case Qt::Key_Down: *out = K::Down; return true;
    case Qt::Key_Left: *out = K::Left; return true;
    case Qt::Key_Right: *out = K::Right; return true;
    case Qt::Key_Insert: *out = K::Insert; return true;
    case Qt::Key_Delete: *out = K::Delete; return true;
    case Qt::Key_Home: *out = K::Home; return true;
    case Qt::Key_End: *out = K::End; return true;
    case Qt::Key_PageUp: *out = K::PageUp; return true;
    case Qt::Key_PageDown: *out = K::PageDown; return true;
    default: break;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
        *out = K::Function;
        *number = key - Qt::Key_F1 + 1;
        return true;
    }
    return false;
}

bool isAppShortcut(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    if ((mods & Qt::ControlModifier) && (mods & (Qt::ShiftModifier | Qt::AltModifier)))
        return true; // Ctrl+Shift+<key> and Ctrl+Alt+<key> are the application's
    return mods == Qt::ControlModifier && event->key() == Qt::Key_Comma;
}

} // namespace

TerminalItem::TerminalItem(QQuickItem *parent)
    : QQuickItem(parent)
    , m_pacer([this] { update(); })
{
    setFlag(ItemHasContents, true);
    setFlag(ItemAcceptsInputMethod, true);
    setFlag(ItemIsFocusScope, false);
    setAcceptedMouseButtons(Qt::AllButtons);
    setAcceptHoverEvents(true);
    setActiveFocusOnTab(true);
    setImplicitSize(900, 520);
    m_font = TerminalFonts::font(QStringLiteral("JetBrains Mono"), 12);
    m_paneTimer.setSingleShot(true);
    m_paneTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_paneTimer, &QTimer::timeout, this, &TerminalItem::paneFrame);
    m_paneQuiet.setSingleShot(true);
    m_paneQuiet.setInterval(kPaneQuietMs);
    // Output comes thousands of times a second in a flood: rather than start
    // the timer again each time, it looks when it fires how long the
    // output has been quiet, and waits out the rest.
    connect(&m_paneQuiet, &QTimer::timeout, this, [this] {
        const qint64 quiet = m_lastOutput.isValid() ? m_lastOutput.elapsed() : qint64(kPaneQuietMs);
        if (m_inPane && quiet < kPaneQuietMs)
            m_paneQuiet.start(int(kPaneQuietMs - quiet));
        else
            leavePane();
    });
    updateMetrics();
}

TerminalItem::~TerminalItem()
{
    disconnect(m_paneSwaps);
    delete m_pane.data();
}

bool TerminalItem::inPane() const
{
    return m_inPane && m_paneShown && m_pane && m_pane->showing();
}

int TerminalItem::paneFrames() const
{
    return m_pane ? m_pane->framesDrawn() : 0;
}

void TerminalItem::requestFrame(bool output)
{
    if (output) {
        if (!m_lastOutput.isValid() || m_lastOutput.elapsed() > kOutputPauseMs)
            m_outputRun.start();
        m_lastOutput.start();
        if (!m_inPane && m_outputRun.elapsed() >= kPaneAfterMs)
            enterPane();
    }
    // Until the pane's first picture is on the screen the scene draws the
    // terminal, as before the flood.
    if (!m_paneShown)
        m_pacer.request(output);
    if (!m_inPane)
        return;
    if (output && !m_paneQuiet.isActive())
        m_paneQuiet.start(kPaneQuietMs);
    if (!m_paneTimer.isActive()) {
        const qint64 since = m_sincePaneFrame.isValid() ? m_sincePaneFrame.elapsed() : qint64(TerminalFramePacer::kFloodFrameMs);
        m_paneTimer.start(int(std::max<qint64>(0, TerminalFramePacer::kFloodFrameMs - since)));
    }
}

void TerminalItem::enterPane()
{
    QRect shown;
    QPointF origin;
    if (!m_engine || !window() || !TerminalPane::fits(this, shown, origin))
        return;
    // Still showing its last picture until the scene's frame is on the
    // screen: it is placed again once it has gone.
    if (m_pane && m_pane->isVisible())
        return;
    if (!m_pane) {
        // On the window's thread, for each picture: copies of what it shows,
        // painted on the pane's own thread.
        ++m_paneSerial;
        m_pane = new TerminalPane(window(), [this]() -> TerminalPane::Paint {
            if (!m_engine)
                return {};
            auto screen = std::make_shared<TerminalScreen>();
            screen->capture(*m_engine, m_scrollOffset);
            // Fonts of its own for the pane's thread, kept while the look
            // stays the same.
            if (!m_panePainter)
                m_panePainter = std::make_shared<const TerminalPainter>(m_painter.separateCopy());
            return [screen, painter = m_panePainter, palette = m_palette, selection = m_selection,
                    focused = hasActiveFocus(), size = size()](QPainter *p) {
                painter->paint(p, *screen, palette, selection, focused, size);
            };
        });
        connect(m_pane, &TerminalPane::mainFrameDone, this, &TerminalItem::checkPane);
        connect(m_pane, &TerminalPane::onScreen, this, &TerminalItem::paneOnScreen);
        // On the render thread: the frame that draws the terminal in the
        // scene again is on the screen, and the pane may go.
        m_paneSwaps = connect(
            window(), &QQuickWindow::frameSwapped, this,
            [this] {
                if (m_sceneDrawn.exchange(false))
                    QMetaObject::invokeMethod(
                        this,
                        [this] {
                            if (!m_inPane && m_pane)
                                m_pane->hide();
                        },
                        Qt::QueuedConnection);
            },
            Qt::DirectConnection);
    }
    m_inPane = true;
    m_paneShown = false;
    m_pane->place(shown, origin);
    m_paneQuiet.start(kPaneQuietMs);
    // The scene's next frame reads what lies behind the terminal, before
    // drawing it as ever.
    update();
}

void TerminalItem::paneOnScreen()
{
    if (!m_inPane || m_paneShown)
        return;
    // The pane shows the terminal: the scene leaves it out from now on.
    m_paneShown = true;
    update();
}

void TerminalItem::leavePane()
{
    if (!m_inPane)
        return;
    const bool wasShown = m_paneShown;
    m_inPane = false;
    m_paneShown = false;
    m_paneQuiet.stop();
    m_paneTimer.stop();
    m_outputRun.invalidate();
    m_lastOutput.invalidate();
    m_pane->place(QRect());
    // The scene will not draw the terminal, or has drawn it all along:
    // nothing to wait for.
    if (!wasShown || !isVisible() || !window())
        m_pane->hide();
    repaintAll();
}

void TerminalItem::checkPane()
{
    if (!m_inPane)
        return;
    QRect shown;
    QPointF origin;
    // Covered, clipped, faded or moved: the scene draws it again (and the
    // pane comes back at its new place if the flood goes on).
    if (!m_engine || !TerminalPane::fits(this, shown, origin) || shown != m_pane->placed()
        || origin != m_pane->placedOrigin())
        leavePane();
}

void TerminalItem::paneFrame()
{
    if (!m_inPane)
        return;
    m_sincePaneFrame.start();
    m_pane->redraw();
}

void TerminalItem::setEngine(TerminalEngine *engine)
{
    if (m_engine == engine)
        return;
    if (m_engine)
        disconnect(m_engine, nullptr, this, nullptr);
    m_engine = engine;
    m_scrollOffset = 0;
    clearSelection();
    if (m_engine) {
        m_lastHistoryEnd = m_engine->historyEnd();
        m_markedHistoryEnd = m_lastHistoryEnd;
        connect(m_engine, &TerminalEngine::screenChanged, this, &TerminalItem::onScreenChanged);
        connect(m_engine, &TerminalEngine::screenScrolled, this, &TerminalItem::onScreenScrolled);
        connect(m_engine, &TerminalEngine::sizeChanged, this, [this] { repaintAll(); });
        fitEngineToSize();
    }
    Q_EMIT engineChanged();
    repaintAll();
}

void TerminalItem::setFontFamily(const QString &family)
{
    if (family == m_font.family())
        return;
    m_font.setFamilies(TerminalFonts::chain(family));
    updateMetrics();
}

void TerminalItem::setFontPointSize(qreal size)
{
    if (size <= 0 || qFuzzyCompare(size, m_font.pointSizeF()))
        return;
    m_font.setPointSizeF(size);
    updateMetrics();
}

void TerminalItem::updateMetrics()
{
    m_painter.setFont(m_font);
    m_panePainter.reset();
    fitEngineToSize();
    Q_EMIT fontChanged();
    repaintAll();
}

void TerminalItem::setPalette(const TerminalPalette &palette)
{
    m_palette = palette;
    Q_EMIT paletteChanged();
    repaintAll();
}

void TerminalItem::setForegroundColor(const QColor &color)
{
    m_palette.foreground = color;
    Q_EMIT paletteChanged();
    repaintAll();
}

void TerminalItem::setBackgroundColor(const QColor &color)
{
    m_palette.background = color;
    Q_EMIT paletteChanged();
    repaintAll();
}

void TerminalItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        fitEngineToSize();
}

void TerminalItem::fitEngineToSize()
{
    if (!m_engine || width() <= 0 || height() <= 0)
        return;
    const int columns = std::max(2, int(width() / m_painter.cellWidth()));
    const int rows = std::max(1, int(height() / m_painter.cellHeight()));
    m_engine->resize(rows, columns);
}

void TerminalItem::onScreenChanged(int firstRow, int lastRow)
{
    if (!m_engine)
        return;
    // Keep the lines the user scrolled back to in place while output arrives.
    const qint64 end = m_engine->historyEnd();
    if (m_scrollOffset > 0) {
        // The history may also have been cleared or cut at its start.
        const int offset = int(std::clamp<qint64>(m_scrollOffset + (end - m_lastHistoryEnd), 0, m_engine->historySize()));
        if (offset != m_scrollOffset) {
            m_scrollOffset = offset;
            Q_EMIT scrollOffsetChanged();
        }
        m_lastHistoryEnd = end;
        repaintAll(true);
        return;
    }
    m_lastHistoryEnd = end;
    if (end != m_markedHistoryEnd) {
        // The screen's rows took other lines' numbers without a scroll that
        // told how: nothing drawn can be trusted.
        m_markedHistoryEnd = end;
        repaintAll(true);
        return;
    }
    // Only the rows that changed are drawn again.
    markRows(firstRow, lastRow);
}

void TerminalItem::setScrollOffset(int lines)
{
    const int limit = m_engine ? m_engine->historySize() : 0;
    lines = std::clamp(lines, 0, limit);
    if (lines == m_scrollOffset)
        return;
    m_scrollOffset = lines;
    Q_EMIT scrollOffsetChanged();
    repaintAll();
}

void TerminalItem::scrollToBottom()
{
    setScrollOffset(0);
}

void TerminalItem::onScreenScrolled(int rows)
{
    if (!m_engine)
        return;
    const qint64 end = m_engine->historyEnd();
    const qint64 moved = end - m_markedHistoryEnd;
    m_markedHistoryEnd = end;
    if (m_scrollOffset > 0)
        return; // the lines shown stay where they are; the change that follows draws them all again
    if (moved != rows) {
        // Not lines going into the history (a scroll region, the alternate
        // screen): the rows' contents moved under the lines' numbers.
        repaintAll(true);
        return;
    }
    // The lines that stay keep their numbers and their drawing; the rows
    // that came in at the bottom are new.
    const int shown = m_engine->rows();
    markRows(std::max(0, shown - rows), shown - 1);
}

void TerminalItem::repaintAll(bool output)
{
    m_allDirty = true;
    m_dirtyBlocks.clear();
    requestFrame(output);
}

void TerminalItem::markLine(qint64 line)
{
    if (!m_allDirty)
        m_dirtyBlocks.insert(TerminalRowsNode::blockOf(line));
}

void TerminalItem::markRows(int first, int last)
{
    if (!m_engine || last < first)
        return;
    if (!m_allDirty) {
        const qint64 top = m_engine->historyEnd() - m_scrollOffset;
        const qint64 from = TerminalRowsNode::blockOf(top + first);
        const qint64 to = TerminalRowsNode::blockOf(top + last);
        for (qint64 b = from; b <= to; ++b)
            m_dirtyBlocks.insert(b);
    }
    requestFrame(true);
}

void TerminalItem::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickItem::itemChange(change, data);
    if (change == ItemSceneChange) {
        leavePane();
        // A pane belongs to the window it lies over. A terminal taken from
        // one page to another of the same window (the selected task
        // switching) keeps it: a native window is not made for each switch.
        if (m_pane && data.window && m_pane->parent() != data.window) {
            disconnect(m_paneSwaps);
            delete m_pane.data();
        }
        m_pacer.setWindow(data.window);
        repaintAll();
    } else if (change == ItemVisibleHasChanged) {
        if (!isVisible())
            leavePane();
        // A terminal not shown keeps its lines, not pictures of them: its
        // blocks go in the next update, and come back drawn afresh.
        repaintAll();
    }
}

QSGNode *TerminalItem::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    auto *node = static_cast<TerminalRowsNode *>(oldNode);
    if (!m_engine || width() <= 0 || height() <= 0 || !window() || !isVisible()) {
        delete node;
        m_allDirty = true;
        return nullptr;
    }
    if (!node) {
        node = new TerminalRowsNode;
        m_allDirty = true;
    }
    // While a pane is placed, what lies behind the terminal is read before
    // the lines are drawn.
    if (m_inPane && m_pane) {
        if (!node->reader() || node->readerKey() != m_paneSerial)
            node->setReader(m_pane->createReader(size()), m_paneSerial);
        else
            TerminalPane::resizeReader(node->reader(), size());
    } else {
        node->setReader(nullptr, 0);
    }
    if (m_paneShown) {
        // The pane shows the terminal: the scene draws what lies behind it.
        node->clear();
        m_allDirty = true;
        return node;
    }
    QElapsedTimer cost;
    cost.start();
    // The lines shown are copied in one short hold: the parser thread goes
    // on while the frame draws them.
    m_screen.capture(*m_engine, m_scrollOffset);
    // The cursor's old and new places are drawn again.
    const QPoint cursor = m_screen.cursor;
    const qint64 cursorLine = m_screen.cursorVisible && cursor.y() + m_scrollOffset < m_screen.rows
        ? m_screen.historyEnd + cursor.y()
        : -1;
    if (cursorLine != m_drawnCursorLine) {
        if (m_drawnCursorLine >= 0)
            markLine(m_drawnCursorLine);
        if (cursorLine >= 0)
            markLine(cursorLine);
        m_drawnCursorLine = cursorLine;
    }
    TerminalRowsNode::Frame frame;
    frame.screen = &m_screen;
    frame.painter = &m_painter;
    frame.palette = &m_palette;
    frame.selection = &m_selection;
    frame.focused = hasActiveFocus();
    frame.size = size();
    frame.pixelRatio = window()->effectiveDevicePixelRatio();
    frame.dirty = &m_dirtyBlocks;
    frame.all = m_allDirty;
    node->update(window(), frame);
    m_dirtyBlocks.clear();
    m_allDirty = false;
    m_sceneDrawn = true;
    m_pacer.setFrameCost(cost.nsecsElapsed());
    return node;
}

// ---- selection ------------------------------------------------------------

QString TerminalItem::selectedText() const
{
    return m_engine ? m_selection.text(*m_engine) : QString();
}

void TerminalItem::selectAll()
{
    if (!m_engine)
        return;
    m_selection.selectAll(*m_engine);
    Q_EMIT selectionChanged();
    repaintAll();
}

void TerminalItem::clearSelection()
{
    m_selection.setSelecting(false);
    if (m_selection.isEmpty())
        return;
    m_selection.clear();
    Q_EMIT selectionChanged();
    repaintAll();
}

void TerminalItem::copy()
{
    const QString text = selectedText();
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

void TerminalItem::paste()
{
    if (!m_engine)
        return;
    const QString text = QGuiApplication::clipboard()->text();
    if (text.isEmpty())
        return;
    scrollToBottom();
    m_engine->paste(text);
}

QPoint TerminalItem::cellAt(QPointF point) const
{
    const int columns = m_engine ? m_engine->columns() : 1;
    const int rows = m_engine ? m_engine->rows() : 1;
    return QPoint(std::clamp(int(point.x() / m_painter.cellWidth()), 0, columns - 1),
                  std::clamp(int(point.y() / m_painter.cellHeight()), 0, rows - 1));
}

TerminalItem::Position TerminalItem::positionAt(QPointF point) const
{
    const int columns = m_engine ? m_engine->columns() : 1;
    const QPoint cell = cellAt(point);
    // A point in the right half of a cell selects up to and including it.
    const int column = std::clamp(int(std::lround(point.x() / m_painter.cellWidth())), 0, columns);
    const qint64 top = m_engine ? m_engine->historyEnd() - m_scrollOffset : 0;
    return {top + cell.y(), column};
}

// ---- input ----------------------------------------------------------------

bool TerminalItem::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (!isAppShortcut(key)) {
            key->accept(); // the program in the terminal gets it, not a shortcut
            return true;
        }
    }
    return QQuickItem::event(event);
}

void TerminalItem::keyPressEvent(QKeyEvent *event)
{
    if (!m_engine) {
        event->ignore();
        return;
    }
    const Qt::KeyboardModifiers mods = event->modifiers();
    const int key = event->key();
    if ((mods & Qt::ControlModifier) && (mods & Qt::ShiftModifier) && !(mods & Qt::AltModifier)) {
        if (key == Qt::Key_C) {
            copy();
            return;
        }
        if (key == Qt::Key_V) {
            paste();
            return;
        }
    }
    if (isAppShortcut(event)) {
        event->ignore();
        return;
    }
    if ((mods & Qt::ShiftModifier) && key == Qt::Key_Insert) {
        paste();
        return;
    }
    if ((mods & Qt::ShiftModifier) && (key == Qt::Key_PageUp || key == Qt::Key_PageDown)) {
        const int page = std::max(1, m_engine->rows() - 1);
        setScrollOffset(m_scrollOffset + (key == Qt::Key_PageUp ? page : -page));
        return;
    }
    if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta
        || key == Qt::Key_AltGr || key == Qt::Key_CapsLock) {
        event->ignore();
        return;
    }

    const int modifiers = engineModifiers(mods);
    TerminalEngine::Key special;
    int number = 0;
    if (key == Qt::Key_Backtab) {
        scrollToBottom();
        m_engine->sendKey(TerminalEngine::Key::Tab, modifiers | TerminalEngine::Shift);
        return;
    }
    if (specialKey(key, mods & Qt::KeypadModifier, &special, &number)) {
        scrollToBottom();
        m_engine->sendKey(special, modifiers, number);
        return;
    }
    if (mods & Qt::ControlModifier) {
        char32_t ch = 0;
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            ch = char32_t('a' + (key - Qt::Key_A));
        else if (key >= 0x20 && key < 0x7f)
            ch = char32_t(key);
        if (ch) {
            scrollToBottom();
            m_engine->sendCharacter(ch, modifiers);
            return;
        }
    }
    const QString text = event->text();
    if (text.isEmpty()) {
        event->ignore();
        return;
    }
    scrollToBottom();
    for (char32_t cp : text.toUcs4()) {
        if (cp < 0x20 || cp == 0x7f)
            m_engine->sendBytes(QByteArray(1, char(cp)));
        else
            m_engine->sendCharacter(cp, modifiers & TerminalEngine::Alt);
    }
}

void TerminalItem::inputMethodEvent(QInputMethodEvent *event)
{
    if (m_engine && !event->commitString().isEmpty()) {
        scrollToBottom();
        m_engine->sendText(event->commitString());
    }
    event->accept();
}

QVariant TerminalItem::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImCursorRectangle && m_engine) {
        const QPoint c = m_engine->cursor();
        return QRectF(c.x() * m_painter.cellWidth(), (c.y() + m_scrollOffset) * m_painter.cellHeight(), m_painter.cellWidth(), m_painter.cellHeight());
    }
    if (query == Qt::ImEnabled)
        return true;
    if (query == Qt::ImFont)
        return m_font;
    return QQuickItem::inputMethodQuery(query);
}

bool TerminalItem::reportsMouse(Qt::KeyboardModifiers modifiers) const
{
    // Shift lets the user select text even when the program takes the mouse.
    return m_engine && m_engine->mouseMode() != TerminalEngine::MouseMode::None
        && !(modifiers & Qt::ShiftModifier);
}

static int mouseButtonNumber(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return 1;
    case Qt::MiddleButton: return 2;
    case Qt::RightButton: return 3;
    default: return 0;
    }
}

void TerminalItem::mousePressEvent(QMouseEvent *event)
{
    forceActiveFocus(Qt::MouseFocusReason);
    if (!m_engine)
        return;
    if (reportsMouse(event->modifiers())) {
        const int button = mouseButtonNumber(event->button());
        if (!button)
            return;
        const QPoint cell = cellAt(event->position());
        m_engine->mouseMove(cell.y(), cell.x(), engineModifiers(event->modifiers()));
        m_engine->mouseButton(button, true, engineModifiers(event->modifiers()));
        m_pressedButton = button;
        return;
    }
    if (event->button() == Qt::MiddleButton) {
        QClipboard *clipboard = QGuiApplication::clipboard();
        if (clipboard->supportsSelection()) {
            const QString text = clipboard->text(QClipboard::Selection);
            if (!text.isEmpty()) {
                scrollToBottom();
                m_engine->paste(text);
            }
        }
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    m_selection.begin(positionAt(event->position()));
    Q_EMIT selectionChanged();
    repaintAll();
}

void TerminalItem::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_engine)
        return;
    if (m_pressedButton) {
        const QPoint cell = cellAt(event->position());
        m_engine->mouseMove(cell.y(), cell.x(), engineModifiers(event->modifiers()));
        return;
    }
    if (!m_selection.isSelecting())
        return;
    m_selection.setEnd(positionAt(event->position()));
    repaintAll();
}

void TerminalItem::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_engine)
        return;
    if (m_pressedButton) {
        const QPoint cell = cellAt(event->position());
        m_engine->mouseMove(cell.y(), cell.x(), engineModifiers(event->modifiers()));
        m_engine->mouseButton(m_pressedButton, false, engineModifiers(event->modifiers()));
        m_pressedButton = 0;
        return;
    }
    if (!m_selection.isSelecting())
        return;
    m_selection.setSelecting(false);
    m_selection.setEnd(positionAt(event->position()));
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (clipboard->supportsSelection() && !m_selection.isEmpty())
        clipboard->setText(selectedText(), QClipboard::Selection);
    Q_EMIT selectionChanged();
    repaintAll();
}

void TerminalItem::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!m_engine || reportsMouse(event->modifiers()) || event->button() != Qt::LeftButton) {
        QQuickItem::mouseDoubleClickEvent(event);
        return;
    }
    // Select the word under the pointer.
    const QPoint cell = cellAt(event->position());
    const qint64 lineId = m_engine->historyEnd() - m_scrollOffset + cell.y();
    if (!m_selection.selectWord(*m_engine, lineId, cell.x()))
        return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
    Q_EMIT selectionChanged();
    repaintAll();
}

void TerminalItem::hoverMoveEvent(QHoverEvent *event)
{
    if (m_engine && m_engine->mouseMode() == TerminalEngine::MouseMode::Move) {
        const QPoint cell = cellAt(event->position());
        m_engine->mouseMove(cell.y(), cell.x(), engineModifiers(event->modifiers()));
    }
}

void TerminalItem::wheelEvent(QWheelEvent *event)
{
    if (!m_engine)
        return;
    const int notches = event->angleDelta().y() / 120 != 0 ? event->angleDelta().y() / 120
        : event->angleDelta().y() > 0                        ? 1
        : event->angleDelta().y() < 0                        ? -1
                                                             : 0;
    if (notches == 0)
        return;
    if (reportsMouse(event->modifiers())) {
        const QPoint cell = cellAt(event->position());
        m_engine->mouseMove(cell.y(), cell.x(), engineModifiers(event->modifiers()));
        const int button = notches > 0 ? 4 : 5;
        for (int i = 0; i < std::abs(notches); ++i)
            m_engine->mouseButton(button, true, engineModifiers(event->modifiers()));
        return;
    }
    if (m_engine->alternateScreen()) {
        // Full-screen programs have no history here; the wheel moves their cursor.
        const auto key = notches > 0 ? TerminalEngine::Key::Up : TerminalEngine::Key::Down;
        for (int i = 0; i < 3 * std::abs(notches); ++i)
            m_engine->sendKey(key);
        return;
    }
    setScrollOffset(m_scrollOffset + 3 * notches);
}

void TerminalItem::focusInEvent(QFocusEvent *event)
{
    QQuickItem::focusInEvent(event);
    if (m_engine)
        m_engine->focusIn();
    repaintAll();
}

void TerminalItem::focusOutEvent(QFocusEvent *event)
{
    QQuickItem::focusOutEvent(event);
    if (m_engine)
        m_engine->focusOut();
    repaintAll();
}
