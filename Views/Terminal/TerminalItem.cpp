#include "Terminal/TerminalItem.h"

#include "Terminal/TerminalEngine.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleHints>

#include <algorithm>
#include <cmath>

namespace {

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

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || QStringLiteral("_-./~:@%+#").contains(c);
}

} // namespace

TerminalItem::TerminalItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setFlag(ItemAcceptsInputMethod, true);
    setFlag(ItemIsFocusScope, false);
    setAcceptedMouseButtons(Qt::AllButtons);
    setAcceptHoverEvents(true);
    setActiveFocusOnTab(true);
    setOpaquePainting(false);
    setFillColor(Qt::transparent);
    setImplicitSize(900, 520);
    m_font = QFont(QStringLiteral("JetBrains Mono"));
    m_font.setStyleHint(QFont::Monospace);
    m_font.setPointSizeF(12);
    updateMetrics();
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
        connect(m_engine, &TerminalEngine::screenChanged, this, &TerminalItem::onScreenChanged);
        connect(m_engine, &TerminalEngine::sizeChanged, this, [this] { update(); });
        fitEngineToSize();
    }
    Q_EMIT engineChanged();
    update();
}

void TerminalItem::setFontFamily(const QString &family)
{
    if (family == m_font.family())
        return;
    m_font.setFamily(family);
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
    m_fonts[0] = m_font;
    m_fonts[1] = m_font;
    m_fonts[1].setBold(true);
    m_fonts[2] = m_font;
    m_fonts[2].setItalic(true);
    m_fonts[3] = m_fonts[1];
    m_fonts[3].setItalic(true);
    // Plain ASCII runs are drawn without text shaping: faster, and the
    // programming ligatures of the font ("<-" as an arrow) stay out of a
    // grid where every character must keep its own cell.
    for (int i = 0; i < 4; ++i) {
        m_fonts[i + 4] = m_fonts[i];
        m_fonts[i + 4].setStyleStrategy(QFont::PreferNoShaping);
    }
    const QFontMetricsF metrics(m_font);
    m_cellWidth = std::max<qreal>(1, metrics.horizontalAdvance(QLatin1Char('M')));
    m_cellHeight = std::max<qreal>(1, std::ceil(metrics.height()));
    m_ascent = metrics.ascent();
    fitEngineToSize();
    Q_EMIT fontChanged();
    update();
}

void TerminalItem::setPalette(const TerminalPalette &palette)
{
    m_palette = palette;
    Q_EMIT paletteChanged();
    update();
}

void TerminalItem::setForegroundColor(const QColor &color)
{
    m_palette.foreground = color;
    Q_EMIT paletteChanged();
    update();
}

void TerminalItem::setBackgroundColor(const QColor &color)
{
    m_palette.background = color;
    Q_EMIT paletteChanged();
    update();
}

void TerminalItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        fitEngineToSize();
}

void TerminalItem::fitEngineToSize()
{
    if (!m_engine || width() <= 0 || height() <= 0)
        return;
    const int columns = std::max(2, int(width() / m_cellWidth));
    const int rows = std::max(1, int(height() / m_cellHeight));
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
        update();
        return;
    }
    m_lastHistoryEnd = end;
    // Only the rows that changed are painted again.
    update(QRectF(0, firstRow * m_cellHeight, width(), (lastRow - firstRow + 1) * m_cellHeight).toAlignedRect());
}

void TerminalItem::setScrollOffset(int lines)
{
    const int limit = m_engine ? m_engine->historySize() : 0;
    lines = std::clamp(lines, 0, limit);
    if (lines == m_scrollOffset)
        return;
    m_scrollOffset = lines;
    Q_EMIT scrollOffsetChanged();
    update();
}

void TerminalItem::scrollToBottom()
{
    setScrollOffset(0);
}

const QFont &TerminalItem::fontFor(uint16_t attrs, bool shaped) const
{
    const int index = ((attrs & TerminalCell::Bold) ? 1 : 0) + ((attrs & TerminalCell::Italic) ? 2 : 0) + (shaped ? 0 : 4);
    return m_fonts[index];
}

// ---- drawing --------------------------------------------------------------

void TerminalItem::paint(QPainter *painter)
{
    if (!m_engine)
        return;
    const int rows = m_engine->rows();
    const int columns = m_engine->columns();
    const qint64 top = m_engine->historyEnd() - m_scrollOffset;
    const bool screenReverse = m_engine->reverseVideo();
    const QColor opaqueBackground = [this] {
        QColor c = m_palette.background;
        c.setAlpha(255);
        return c;
    }();

    const QPoint cursor = m_engine->cursor();
    const int cursorRow = cursor.y() + m_scrollOffset;
    const bool drawCursor = m_engine->cursorVisible() && cursorRow < rows;

    if (m_palette.background.alpha() > 0)
        painter->fillRect(painter->hasClipping() ? painter->clipBoundingRect() : QRectF(0, 0, width(), height()),
                          m_palette.background);

    // Only the rows inside the area being repainted.
    int firstRow = 0;
    int lastRow = rows - 1;
    if (painter->hasClipping()) {
        const QRectF clip = painter->clipBoundingRect();
        if (!clip.isEmpty()) {
            firstRow = std::clamp(int(clip.top() / m_cellHeight), 0, rows - 1);
            lastRow = std::clamp(int(std::ceil(clip.bottom() / m_cellHeight)), firstRow, rows - 1);
        }
    }

    TerminalLine blank;
    QString run;
    for (int row = firstRow; row <= lastRow; ++row) {
        const qint64 lineId = top + row;
        const TerminalLine *found = m_engine->lineAt(lineId);
        const TerminalLine &line = found ? *found : blank;
        const int count = std::min<int>(columns, int(line.cells.size()));
        const qreal y = row * m_cellHeight;

        // Colours of each cell after inverse video and selection.
        auto colours = [&](int col, QColor *fg, QColor *bg, bool *paintBg) {
            const TerminalCell &cell = line.cells[size_t(col)];
            bool inverse = ((cell.attrs & TerminalCell::Inverse) != 0) != screenReverse;
            QColor f = m_palette.resolve(cell.fg, true);
            QColor b = m_palette.resolve(cell.bg, false);
            bool explicitBg = !TerminalCell::isDefault(cell.bg);
            if (inverse) {
                const QColor swapped = f;
                f = TerminalCell::isDefault(cell.bg) ? opaqueBackground : b;
                b = swapped;
                explicitBg = true;
            }
            if (isSelected(lineId, col)) {
                b = m_palette.selection;
                explicitBg = true;
            }
            *fg = f;
            *bg = b;
            *paintBg = explicitBg;
        };

        // Backgrounds, merged into runs.
        for (int col = 0; col < count;) {
            QColor fg, bg;
            bool paintBg = false;
            colours(col, &fg, &bg, &paintBg);
            int end = col + 1;
            if (paintBg) {
                while (end < count) {
                    QColor f2, b2;
                    bool p2 = false;
                    colours(end, &f2, &b2, &p2);
                    if (!p2 || b2 != bg)
                        break;
                    ++end;
                }
                painter->fillRect(QRectF(col * m_cellWidth, y, (end - col) * m_cellWidth, m_cellHeight), bg);
            }
            col = end;
        }

        // Text: runs of plain ASCII with the same look in one call, anything
        // else one cell at a time so wide characters and fallback fonts keep
        // to the grid.
        for (int col = 0; col < count;) {
            const TerminalCell &cell = line.cells[size_t(col)];
            if (cell.width == 0 || cell.ch == 0 || cell.ch == U' ') {
                ++col;
                continue;
            }
            QColor fg, bg;
            bool paintBg = false;
            colours(col, &fg, &bg, &paintBg);
            const uint16_t look = cell.attrs & (TerminalCell::Bold | TerminalCell::Italic);
            const bool ascii = cell.ch < 0x7f && !cell.combining;
            int end = col + 1;
            run.clear();
            if (ascii) {
                run += QChar(char16_t(cell.ch));
                while (end < count) {
                    const TerminalCell &next = line.cells[size_t(end)];
                    if (next.ch >= 0x7f || next.combining || next.width != 1
                        || (next.attrs & (TerminalCell::Bold | TerminalCell::Italic)) != look)
                        break;
                    QColor f2, b2;
                    bool p2 = false;
                    colours(end, &f2, &b2, &p2);
                    if (f2 != fg)
                        break;
                    run += next.ch == 0 ? QChar(u' ') : QChar(char16_t(next.ch));
                    ++end;
                }
            } else {
                char32_t first = cell.ch;
                run = QString::fromUcs4(&first, 1);
                if (cell.combining) {
                    const std::u32string more = line.extraFor(col);
                    run += QString::fromUcs4(more.data(), qsizetype(more.size()));
                }
                end = col + std::max<int>(1, cell.width);
            }
            painter->setFont(fontFor(cell.attrs, !ascii));
            painter->setPen(fg);
            const qreal x = col * m_cellWidth;
            if (ascii) {
                painter->drawText(QPointF(x, y + m_ascent), run);
            } else {
                const QRectF box(x, y, std::max<int>(1, cell.width) * m_cellWidth, m_cellHeight);
                painter->save();
                painter->setClipRect(box.adjusted(-1, 0, 1, 0));
                painter->drawText(box, Qt::AlignCenter, run);
                painter->restore();
            }
            col = std::min(end, count);
        }

        // Underlines and strike-through.
        for (int col = 0; col < count; ++col) {
            const TerminalCell &cell = line.cells[size_t(col)];
            const uint16_t lines = cell.attrs
                & (TerminalCell::Underline | TerminalCell::DoubleUnderline | TerminalCell::CurlyUnderline
                   | TerminalCell::Strike);
            if (!lines)
                continue;
            QColor fg, bg;
            bool paintBg = false;
            colours(col, &fg, &bg, &paintBg);
            const qreal x = col * m_cellWidth;
            const qreal w = std::max<int>(1, cell.width) * m_cellWidth;
            if (lines & (TerminalCell::Underline | TerminalCell::CurlyUnderline | TerminalCell::DoubleUnderline))
                painter->fillRect(QRectF(x, y + m_ascent + 1, w, 1), fg);
            if (lines & TerminalCell::DoubleUnderline)
                painter->fillRect(QRectF(x, y + m_ascent + 3, w, 1), fg);
            if (lines & TerminalCell::Strike)
                painter->fillRect(QRectF(x, y + m_cellHeight / 2, w, 1), fg);
        }

        if (drawCursor && row == cursorRow && cursor.x() < columns) {
            const int col = cursor.x();
            const TerminalCell cell = col < count ? line.cells[size_t(col)] : TerminalCell{};
            const qreal x = col * m_cellWidth;
            const qreal w = std::max<int>(1, cell.width) * m_cellWidth;
            const QRectF box(x, y, w, m_cellHeight);
            if (!hasActiveFocus()) {
                painter->setPen(QPen(m_palette.cursor, 1));
                painter->setBrush(Qt::NoBrush);
                painter->drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
            } else if (m_engine->cursorShape() == TerminalEngine::CursorShape::Bar) {
                painter->fillRect(QRectF(x, y, 2, m_cellHeight), m_palette.cursor);
            } else if (m_engine->cursorShape() == TerminalEngine::CursorShape::Underline) {
                painter->fillRect(QRectF(x, y + m_cellHeight - 2, w, 2), m_palette.cursor);
            } else {
                painter->fillRect(box, m_palette.cursor);
                if (cell.ch != 0 && cell.ch != U' ' && cell.width != 0) {
                    char32_t first = cell.ch;
                    painter->setFont(fontFor(cell.attrs));
                    painter->setPen(opaqueBackground);
                    painter->drawText(box, Qt::AlignCenter, QString::fromUcs4(&first, 1));
                }
            }
        }
    }
}

// ---- selection ------------------------------------------------------------

bool TerminalItem::isSelected(qint64 line, int column) const
{
    if (m_selectionStart == m_selectionEnd)
        return false;
    const Position a = std::min(m_selectionStart, m_selectionEnd);
    const Position b = std::max(m_selectionStart, m_selectionEnd);
    const Position p{line, column};
    return a <= p && p < b;
}

QString TerminalItem::selectedText() const
{
    if (!m_engine || m_selectionStart == m_selectionEnd)
        return {};
    const Position a = std::min(m_selectionStart, m_selectionEnd);
    const Position b = std::max(m_selectionStart, m_selectionEnd);
    return m_engine->textBetween(a.line, a.column, b.line, b.column - 1);
}

void TerminalItem::selectAll()
{
    if (!m_engine)
        return;
    m_selectionStart = {m_engine->historyStart(), 0};
    m_selectionEnd = {m_engine->historyEnd() + m_engine->rows() - 1, m_engine->columns()};
    Q_EMIT selectionChanged();
    update();
}

void TerminalItem::clearSelection()
{
    m_selecting = false;
    if (m_selectionStart == m_selectionEnd)
        return;
    m_selectionStart = m_selectionEnd = {};
    Q_EMIT selectionChanged();
    update();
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
    return QPoint(std::clamp(int(point.x() / m_cellWidth), 0, columns - 1),
                  std::clamp(int(point.y() / m_cellHeight), 0, rows - 1));
}

TerminalItem::Position TerminalItem::positionAt(QPointF point) const
{
    const int columns = m_engine ? m_engine->columns() : 1;
    const QPoint cell = cellAt(point);
    // A point in the right half of a cell selects up to and including it.
    const int column = std::clamp(int(std::lround(point.x() / m_cellWidth)), 0, columns);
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
    return QQuickPaintedItem::event(event);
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
        return QRectF(c.x() * m_cellWidth, (c.y() + m_scrollOffset) * m_cellHeight, m_cellWidth, m_cellHeight);
    }
    if (query == Qt::ImEnabled)
        return true;
    if (query == Qt::ImFont)
        return m_font;
    return QQuickPaintedItem::inputMethodQuery(query);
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
    m_selectionStart = m_selectionEnd = positionAt(event->position());
    m_selecting = true;
    Q_EMIT selectionChanged();
    update();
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
    if (!m_selecting)
        return;
    m_selectionEnd = positionAt(event->position());
    update();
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
    if (!m_selecting)
        return;
    m_selecting = false;
    m_selectionEnd = positionAt(event->position());
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (clipboard->supportsSelection() && m_selectionStart != m_selectionEnd)
        clipboard->setText(selectedText(), QClipboard::Selection);
    Q_EMIT selectionChanged();
    update();
}

void TerminalItem::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!m_engine || reportsMouse(event->modifiers()) || event->button() != Qt::LeftButton) {
        QQuickPaintedItem::mouseDoubleClickEvent(event);
        return;
    }
    // Select the word under the pointer.
    const QPoint cell = cellAt(event->position());
    const qint64 lineId = m_engine->historyEnd() - m_scrollOffset + cell.y();
    TerminalLine line;
    m_engine->readLine(lineId, line);
    auto charAt = [&](int col) {
        if (col < 0 || col >= int(line.cells.size()))
            return QChar(u' ');
        const char32_t ch = line.cells[size_t(col)].ch;
        return ch == 0 || ch > 0xffff ? QChar(u' ') : QChar(char16_t(ch));
    };
    if (!isWordCharacter(charAt(cell.x())))
        return;
    int from = cell.x();
    int to = cell.x();
    while (from > 0 && isWordCharacter(charAt(from - 1)))
        --from;
    while (to + 1 < int(line.cells.size()) && isWordCharacter(charAt(to + 1)))
        ++to;
    m_selectionStart = {lineId, from};
    m_selectionEnd = {lineId, to + 1};
    m_selecting = false;
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
    Q_EMIT selectionChanged();
    update();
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
    QQuickPaintedItem::focusInEvent(event);
    if (m_engine)
        m_engine->focusIn();
    update();
}

void TerminalItem::focusOutEvent(QFocusEvent *event)
{
    QQuickPaintedItem::focusOutEvent(event);
    if (m_engine)
        m_engine->focusOut();
    update();
}
