#include "Terminal/TerminalEngine.h"

#include "Terminal/TerminalSink.h"

#include <QElapsedTimer>

#include <vterm.h>

#include <algorithm>
#include <cstring>

namespace {

// A chunk is parsed in pieces of this size so the time budget of a slice is
// checked often enough.
constexpr size_t parsePiece = 16 * 1024;
// Below this many pending bytes the source may send more.
constexpr qsizetype lowWater = 256 * 1024;

uint32_t packColor(const VTermColor &c, bool foreground)
{
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c))
        return TerminalCell::DefaultColor;
    if (VTERM_COLOR_IS_INDEXED(&c))
        return TerminalCell::indexed(c.indexed.idx);
    return TerminalCell::rgb(c.rgb.red, c.rgb.green, c.rgb.blue);
}

VTermColor unpackColor(uint32_t packed, const VTermColor &defaultColor)
{
    VTermColor c = defaultColor;
    if (TerminalCell::isIndexed(packed))
        vterm_color_indexed(&c, uint8_t(packed & 0xff));
    else if (TerminalCell::isRgb(packed))
        vterm_color_rgb(&c, uint8_t(packed >> 16), uint8_t(packed >> 8), uint8_t(packed));
    return c;
}

VTermModifier toVTermModifier(int modifiers)
{
    return VTermModifier(modifiers & (VTERM_MOD_SHIFT | VTERM_MOD_ALT | VTERM_MOD_CTRL));
}

} // namespace

// libvterm calls these while it parses. They only record what happened; the
// engine announces it once the slice is done.
struct TerminalEngineCallbacks {
    static TerminalEngine *self(void *user) { return static_cast<TerminalEngine *>(user); }

    static int damage(VTermRect, void *user)
    {
        self(user)->markDirty();
        return 1;
    }
    static int moverect(VTermRect, VTermRect, void *user)
    {
        self(user)->markDirty();
        return 1;
    }
    static int movecursor(VTermPos, VTermPos, int, void *user)
    {
        self(user)->markDirty();
        return 1;
    }
    static int settermprop(VTermProp prop, VTermValue *val, void *user)
    {
        TerminalEngine *e = self(user);
        switch (prop) {
        case VTERM_PROP_CURSORVISIBLE:
            e->m_cursorVisible = val->boolean;
            break;
        case VTERM_PROP_CURSORBLINK:
            e->m_cursorBlink = val->boolean;
            break;
        case VTERM_PROP_ALTSCREEN:
            e->m_altScreen = val->boolean;
            e->m_modesPending = true;
            break;
        case VTERM_PROP_TITLE:
            e->m_title = QString::fromUtf8(val->string ? val->string : "");
            e->m_titlePending = true;
            break;
        case VTERM_PROP_REVERSE:
            e->m_reverseVideo = val->boolean;
            break;
        case VTERM_PROP_CURSORSHAPE:
            e->m_cursorShape = val->number == VTERM_PROP_CURSORSHAPE_UNDERLINE ? TerminalEngine::CursorShape::Underline
                : val->number == VTERM_PROP_CURSORSHAPE_BAR_LEFT                ? TerminalEngine::CursorShape::Bar
                                                                               : TerminalEngine::CursorShape::Block;
            break;
        case VTERM_PROP_MOUSE:
            e->m_mouseMode = val->number == VTERM_PROP_MOUSE_CLICK ? TerminalEngine::MouseMode::Click
                : val->number == VTERM_PROP_MOUSE_DRAG            ? TerminalEngine::MouseMode::Drag
                : val->number == VTERM_PROP_MOUSE_MOVE            ? TerminalEngine::MouseMode::Move
                                                                  : TerminalEngine::MouseMode::None;
            e->m_modesPending = true;
            break;
        default:
            return 0;
        }
        e->markDirty();
        return 1;
    }
    static int bell(void *user)
    {
        self(user)->m_bellPending = true;
        return 1;
    }
    static int resize(int, int, void *)
    {
        return 1;
    }
    static int pushline(int cols, const VTermScreenCell *cells, void *user)
    {
        self(user)->pushHistory(cols, cells);
        return 1;
    }
    static int popline(int cols, VTermScreenCell *cells, void *user)
    {
        return self(user)->popHistory(cols, cells) ? 1 : 0;
    }
    static void output(const char *bytes, size_t len, void *user)
    {
        self(user)->writeOut(bytes, len);
    }
};

static const VTermScreenCallbacks screenCallbacks = {
    .damage = &TerminalEngineCallbacks::damage,
    .moverect = &TerminalEngineCallbacks::moverect,
    .movecursor = &TerminalEngineCallbacks::movecursor,
    .settermprop = &TerminalEngineCallbacks::settermprop,
    .bell = &TerminalEngineCallbacks::bell,
    .resize = &TerminalEngineCallbacks::resize,
    .sb_pushline = &TerminalEngineCallbacks::pushline,
    .sb_popline = &TerminalEngineCallbacks::popline,
};

TerminalEngine::TerminalEngine(int rows, int columns, QObject *parent)
    : QObject(parent)
    , m_rows(std::max(1, rows))
    , m_columns(std::max(1, columns))
{
    m_vt = vterm_new(m_rows, m_columns);
    vterm_set_utf8(m_vt, 1);
    vterm_output_set_callback(m_vt, &TerminalEngineCallbacks::output, this);
    m_state = vterm_obtain_state(m_vt);
    m_screen = vterm_obtain_screen(m_vt);
    vterm_screen_enable_altscreen(m_screen, 1);
    vterm_screen_set_callbacks(m_screen, &screenCallbacks, this);
    vterm_screen_set_damage_merge(m_screen, VTERM_DAMAGE_SCROLL);
    vterm_screen_reset(m_screen, 1);
    vterm_state_get_default_colors(m_state, &m_defaultFg, &m_defaultBg);

    m_dirty = false; // nothing drawn yet, nothing to announce
    m_syncTimer.setSingleShot(true);
    m_syncTimer.setInterval(1000);
    connect(&m_syncTimer, &QTimer::timeout, this, &TerminalEngine::endSync);
}

TerminalEngine::~TerminalEngine()
{
    vterm_free(m_vt);
}

// ---- output of the program ------------------------------------------------

void TerminalEngine::feed(const QByteArray &bytes)
{
    consume(bytes.constData(), size_t(bytes.size()));
    announce();
}

void TerminalEngine::enqueue(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    m_pending.push_back(bytes);
    m_pendingSize += bytes.size();
    if (!m_sliceScheduled) {
        m_sliceScheduled = true;
        QTimer::singleShot(0, this, &TerminalEngine::processSlice);
    }
}

void TerminalEngine::processSlice()
{
    m_sliceScheduled = false;
    const bool wasHigh = m_pendingSize >= lowWater;
    QElapsedTimer clock;
    clock.start();
    while (!m_pending.empty() && clock.elapsed() < m_sliceBudgetMs) {
        const QByteArray &front = m_pending.front();
        const size_t left = size_t(front.size() - m_pendingOffset);
        const size_t piece = std::min(left, parsePiece);
        consume(front.constData() + m_pendingOffset, piece);
        m_pendingOffset += qsizetype(piece);
        m_pendingSize -= qsizetype(piece);
        if (m_pendingOffset >= front.size()) {
            m_pending.pop_front();
            m_pendingOffset = 0;
        }
    }
    announce();
    Q_EMIT outputProcessed();
    if (!m_pending.empty() && !m_sliceScheduled) {
        m_sliceScheduled = true;
        QTimer::singleShot(0, this, &TerminalEngine::processSlice);
    }
    if ((wasHigh || m_pending.empty()) && m_pendingSize < lowWater)
        Q_EMIT inputDrained();
}

void TerminalEngine::consume(const char *data, size_t size)
{
    m_scanner.scan(
        data, size, [this](const char *d, size_t n) { parse(d, n); },
        [this](OutputScanner::Event event) { onEvent(event); });
}

void TerminalEngine::parse(const char *data, size_t size)
{
    vterm_input_write(m_vt, data, size);
}

void TerminalEngine::onEvent(OutputScanner::Event event)
{
    switch (event) {
    case OutputScanner::Event::BeginSync:
        if (!m_syncHold) {
            vterm_screen_flush_damage(m_screen);
            m_syncHold = true;
            m_syncTimer.start();
        }
        break;
    case OutputScanner::Event::EndSync:
        if (m_syncHold) {
            m_syncHold = false;
            m_syncTimer.stop();
        }
        break;
    case OutputScanner::Event::QuerySync: {
        const char *reply = m_syncHold ? "\x1b[?2026;1$y" : "\x1b[?2026;2$y";
        writeOut(reply, std::strlen(reply));
        break;
    }
    case OutputScanner::Event::ClearHistory:
        clearHistory();
        break;
    }
}

void TerminalEngine::endSync()
{
    m_syncHold = false;
    m_syncTimer.stop();
    announce();
}

void TerminalEngine::announce()
{
    vterm_screen_flush_damage(m_screen);
    if (m_titlePending) {
        m_titlePending = false;
        Q_EMIT titleChanged();
    }
    if (m_modesPending) {
        m_modesPending = false;
        Q_EMIT modesChanged();
    }
    if (m_bellPending) {
        m_bellPending = false;
        Q_EMIT bell();
    }
    if (m_syncHold || !m_dirty)
        return;
    m_dirty = false;
    Q_EMIT screenChanged();
}

void TerminalEngine::writeOut(const char *bytes, size_t len)
{
    if (m_capture) {
        m_capture->append(bytes, qsizetype(len));
        return;
    }
    if (m_sink)
        m_sink->writeInput(QByteArray(bytes, qsizetype(len)));
}

// ---- size and history -----------------------------------------------------

void TerminalEngine::resize(int rows, int columns)
{
    rows = std::clamp(rows, 1, 1000);
    columns = std::clamp(columns, 1, 1000);
    if (rows == m_rows && columns == m_columns)
        return;
    m_rows = rows;
    m_columns = columns;
    vterm_set_size(m_vt, rows, columns);
    vterm_screen_flush_damage(m_screen);
    if (m_sink)
        m_sink->resizeTerminal(rows, columns);
    markDirty();
    Q_EMIT sizeChanged();
    announce();
}

void TerminalEngine::setHistoryLimit(int lines)
{
    m_historyLimit = std::max(0, lines);
    while (int(m_history.size()) > m_historyLimit)
        m_history.pop_front();
}

void TerminalEngine::clearHistory()
{
    m_history.clear();
    markDirty();
}

void TerminalEngine::pushHistory(int cols, const void *vcells)
{
    const auto *cells = static_cast<const VTermScreenCell *>(vcells);
    ++m_historyEnd;
    if (m_historyLimit == 0)
        return;
    TerminalLine line;
    // Trailing blank cells with the default background carry nothing.
    int used = cols;
    while (used > 0 && cells[used - 1].chars[0] == 0 && VTERM_COLOR_IS_DEFAULT_BG(&cells[used - 1].bg)
           && !cells[used - 1].attrs.reverse)
        --used;
    line.cells.resize(size_t(used));
    for (int col = 0; col < used; ++col) {
        std::u32string extra;
        convertCell(&cells[col], line.cells[size_t(col)], &extra);
        if (!extra.empty())
            line.extras.emplace_back(col, std::move(extra));
    }
    if (int(m_history.size()) >= m_historyLimit)
        m_history.pop_front();
    m_history.push_back(std::move(line));
    markDirty();
}

bool TerminalEngine::popHistory(int cols, void *vcells)
{
    if (m_history.empty())
        return false;
    auto *cells = static_cast<VTermScreenCell *>(vcells);
    const TerminalLine line = std::move(m_history.back());
    m_history.pop_back();
    --m_historyEnd;
    for (int col = 0; col < cols; ++col) {
        VTermScreenCell &out = cells[col];
        std::memset(&out, 0, sizeof out);
        out.width = 1;
        out.fg = m_defaultFg;
        out.bg = m_defaultBg;
        if (col >= int(line.cells.size()))
            continue;
        const TerminalCell &cell = line.cells[size_t(col)];
        if (cell.width == 2 && col + 1 < cols)
            out.width = 2;
        if (cell.width != 0 && cell.ch != 0) {
            out.chars[0] = uint32_t(cell.ch);
            if (cell.combining) {
                const std::u32string extra = line.extraFor(col);
                for (size_t i = 0; i < extra.size() && i + 1 < VTERM_MAX_CHARS_PER_CELL; ++i)
                    out.chars[i + 1] = uint32_t(extra[i]);
            }
        }
        out.fg = unpackColor(cell.fg, m_defaultFg);
        out.bg = unpackColor(cell.bg, m_defaultBg);
        out.attrs.bold = (cell.attrs & TerminalCell::Bold) != 0;
        out.attrs.italic = (cell.attrs & TerminalCell::Italic) != 0;
        out.attrs.underline = (cell.attrs & TerminalCell::CurlyUnderline) ? VTERM_UNDERLINE_CURLY
            : (cell.attrs & TerminalCell::DoubleUnderline)               ? VTERM_UNDERLINE_DOUBLE
            : (cell.attrs & TerminalCell::Underline)                     ? VTERM_UNDERLINE_SINGLE
                                                                         : VTERM_UNDERLINE_OFF;
        out.attrs.reverse = (cell.attrs & TerminalCell::Inverse) != 0;
        out.attrs.strike = (cell.attrs & TerminalCell::Strike) != 0;
        out.attrs.blink = (cell.attrs & TerminalCell::Blink) != 0;
    }
    markDirty();
    return true;
}

void TerminalEngine::convertCell(const void *vcell, TerminalCell &out, std::u32string *extra) const
{
    const auto &cell = *static_cast<const VTermScreenCell *>(vcell);
    out = TerminalCell{};
    if (cell.chars[0] == uint32_t(-1)) {
        out.width = 0; // the right half of a wide character
    } else {
        out.ch = char32_t(cell.chars[0]);
        out.width = cell.width == 2 ? 2 : 1;
        if (out.ch != 0 && cell.chars[1] != 0 && extra) {
            for (int i = 1; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i)
                extra->push_back(char32_t(cell.chars[i]));
            out.combining = 1;
        }
    }
    out.fg = packColor(cell.fg, true);
    out.bg = packColor(cell.bg, false);
    uint16_t attrs = 0;
    if (cell.attrs.bold)
        attrs |= TerminalCell::Bold;
    if (cell.attrs.italic)
        attrs |= TerminalCell::Italic;
    if (cell.attrs.underline == VTERM_UNDERLINE_SINGLE)
        attrs |= TerminalCell::Underline;
    else if (cell.attrs.underline == VTERM_UNDERLINE_DOUBLE)
        attrs |= TerminalCell::DoubleUnderline;
    else if (cell.attrs.underline == VTERM_UNDERLINE_CURLY)
        attrs |= TerminalCell::CurlyUnderline;
    if (cell.attrs.reverse)
        attrs |= TerminalCell::Inverse;
    if (cell.attrs.strike)
        attrs |= TerminalCell::Strike;
    if (cell.attrs.blink)
        attrs |= TerminalCell::Blink;
    out.attrs = attrs;
}

// ---- reading --------------------------------------------------------------

void TerminalEngine::readLine(qint64 line, TerminalLine &out) const
{
    out.extras.clear();
    if (line < m_historyEnd) {
        const qint64 index = line - historyStart();
        if (index < 0) {
            out.cells.assign(size_t(m_columns), TerminalCell{});
            return;
        }
        out = m_history[size_t(index)];
        return;
    }
    const qint64 row = line - m_historyEnd;
    out.cells.resize(size_t(m_columns));
    if (row >= m_rows) {
        std::fill(out.cells.begin(), out.cells.end(), TerminalCell{});
        return;
    }
    VTermScreenCell cell;
    for (int col = 0; col < m_columns; ++col) {
        std::memset(&cell, 0, sizeof cell);
        vterm_screen_get_cell(m_screen, VTermPos{int(row), col}, &cell);
        std::u32string extra;
        convertCell(&cell, out.cells[size_t(col)], &extra);
        if (!extra.empty())
            out.extras.emplace_back(col, std::move(extra));
    }
}

TerminalLine TerminalEngine::screenLine(int row) const
{
    TerminalLine line;
    readLine(m_historyEnd + row, line);
    return line;
}

QString TerminalEngine::screenRowText(int row) const
{
    QString text = screenLine(row).text();
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    text.truncate(end);
    return text;
}

QStringList TerminalEngine::screenText(int firstRow, int lastRow) const
{
    if (lastRow < 0 || lastRow >= m_rows)
        lastRow = m_rows - 1;
    QStringList rows;
    for (int row = std::max(0, firstRow); row <= lastRow; ++row)
        rows << screenRowText(row);
    return rows;
}

QString TerminalEngine::textBetween(qint64 fromLine, int fromColumn, qint64 toLine, int toColumn) const
{
    if (toLine < fromLine || (toLine == fromLine && toColumn < fromColumn)) {
        std::swap(fromLine, toLine);
        std::swap(fromColumn, toColumn);
    }
    QStringList parts;
    TerminalLine line;
    for (qint64 id = fromLine; id <= toLine; ++id) {
        readLine(id, line);
        const int from = id == fromLine ? fromColumn : 0;
        const int to = id == toLine ? toColumn + 1 : int(line.cells.size());
        QString text = line.text(from, to);
        if (id != toLine || to >= int(line.cells.size())) {
            qsizetype end = text.size();
            while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
                --end;
            text.truncate(end);
        }
        parts << text;
    }
    return parts.join(QLatin1Char('\n'));
}

QPoint TerminalEngine::cursor() const
{
    VTermPos pos;
    vterm_state_get_cursorpos(m_state, &pos);
    return QPoint(pos.col, pos.row);
}

bool TerminalEngine::applicationCursorKeys() const
{
    // libvterm keeps DECCKM to itself; ask it what the up key would send.
    QByteArray probe;
    auto *self = const_cast<TerminalEngine *>(this);
    self->m_capture = &probe;
    vterm_keyboard_key(m_vt, VTERM_KEY_UP, VTERM_MOD_NONE);
    self->m_capture = nullptr;
    return probe == "\x1bOA";
}

// ---- input ----------------------------------------------------------------

void TerminalEngine::sendKey(Key key, int modifiers, int number)
{
    VTermKey vkey = VTERM_KEY_NONE;
    switch (key) {
    case Key::Enter: vkey = VTERM_KEY_ENTER; break;
    case Key::Tab: vkey = VTERM_KEY_TAB; break;
    case Key::Backspace: vkey = VTERM_KEY_BACKSPACE; break;
    case Key::Escape: vkey = VTERM_KEY_ESCAPE; break;
    case Key::Up: vkey = VTERM_KEY_UP; break;
    case Key::Down: vkey = VTERM_KEY_DOWN; break;
    case Key::Left: vkey = VTERM_KEY_LEFT; break;
    case Key::Right: vkey = VTERM_KEY_RIGHT; break;
    case Key::Insert: vkey = VTERM_KEY_INS; break;
    case Key::Delete: vkey = VTERM_KEY_DEL; break;
    case Key::Home: vkey = VTERM_KEY_HOME; break;
    case Key::End: vkey = VTERM_KEY_END; break;
    case Key::PageUp: vkey = VTERM_KEY_PAGEUP; break;
    case Key::PageDown: vkey = VTERM_KEY_PAGEDOWN; break;
    case Key::KeypadEnter: vkey = VTERM_KEY_KP_ENTER; break;
    case Key::Function:
        if (number < 1 || number > 24)
            return;
        vkey = VTermKey(VTERM_KEY_FUNCTION(number));
        break;
    }
    vterm_keyboard_key(m_vt, vkey, toVTermModifier(modifiers));
}

void TerminalEngine::sendCharacter(char32_t ch, int modifiers)
{
    const VTermModifier mod = toVTermModifier(modifiers);
    // libvterm answers Ctrl with these four in its CSI u form, which most
    // programs do not read; the classic control bytes are what they expect.
    if (mod & VTERM_MOD_CTRL) {
        char control = 0;
        bool classic = true;
        switch (ch) {
        case 'i': case 'I': control = '\t'; break;
        case 'j': case 'J': control = '\n'; break;
        case 'm': case 'M': control = '\r'; break;
        case '[': case '3': control = 0x1b; break;
        case '@': case '2': control = 0x00; break;
        case '4': control = 0x1c; break;
        case '5': control = 0x1d; break;
        case '6': control = 0x1e; break;
        case '7': case '/': control = 0x1f; break;
        case '8': control = 0x7f; break;
        default: classic = false; break;
        }
        if (classic) {
            QByteArray bytes;
            if (mod & VTERM_MOD_ALT)
                bytes += '\x1b';
            bytes += control;
            sendBytes(bytes);
            return;
        }
        if (ch >= 'A' && ch <= 'Z')
            ch = ch - 'A' + 'a';
    }
    vterm_keyboard_unichar(m_vt, uint32_t(ch), mod);
}

void TerminalEngine::sendText(const QString &text)
{
    sendBytes(text.toUtf8());
}

void TerminalEngine::sendBytes(const QByteArray &bytes)
{
    if (m_sink && !bytes.isEmpty())
        m_sink->writeInput(bytes);
}

void TerminalEngine::paste(const QString &text)
{
    QString body = text;
    body.replace(QLatin1String("\r\n"), QLatin1String("\r"));
    body.replace(QLatin1Char('\n'), QLatin1Char('\r'));

    QByteArray start;
    m_capture = &start;
    vterm_keyboard_start_paste(m_vt);
    m_capture = nullptr;
    QByteArray end;
    m_capture = &end;
    vterm_keyboard_end_paste(m_vt);
    m_capture = nullptr;

    // Inside brackets an escape character in the pasted text could close the
    // bracket early and run the rest as typed keys; it is dropped.
    if (!start.isEmpty())
        body.remove(QChar(0x1b));
    sendBytes(start + body.toUtf8() + end);
}

void TerminalEngine::mouseMove(int row, int column, int modifiers)
{
    // libvterm 0.1.4 reports buttons even when no program asked for them.
    if (m_mouseMode == MouseMode::None)
        return;
    vterm_mouse_move(m_vt, std::clamp(row, 0, m_rows - 1), std::clamp(column, 0, m_columns - 1),
                     toVTermModifier(modifiers));
}

void TerminalEngine::mouseButton(int button, bool pressed, int modifiers)
{
    if (m_mouseMode == MouseMode::None)
        return;
    vterm_mouse_button(m_vt, button, pressed, toVTermModifier(modifiers));
}

void TerminalEngine::focusIn()
{
    vterm_state_focus_in(m_state);
}

void TerminalEngine::focusOut()
{
    vterm_state_focus_out(m_state);
}
