#include "Terminal/TerminalEngine.h"

#include "Terminal/TerminalSink.h"

#include <QElapsedTimer>

#include <vterm.h>

#include <algorithm>
#include <cstring>

namespace {

// A chunk is parsed in steps of this size so the time budget of a slice is
// checked often enough.
constexpr size_t parseStep = 4 * 1024;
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

VTermModifier toVTermModifier(int modifiers)
{
    return VTermModifier(modifiers & (VTERM_MOD_SHIFT | VTERM_MOD_ALT | VTERM_MOD_CTRL));
}

} // namespace

// libvterm's state layer calls these while it parses. They change the cells
// and record what happened; the engine announces it once the slice is done.
struct TerminalEngineCallbacks {
    static TerminalEngine *self(void *user) { return static_cast<TerminalEngine *>(user); }

    static int putglyph(VTermGlyphInfo *info, VTermPos pos, void *user)
    {
        self(user)->putGlyph(info->chars, info->width, pos.row, pos.col);
        return 1;
    }
    static int movecursor(VTermPos pos, VTermPos oldpos, int, void *user)
    {
        self(user)->markRows(std::min(pos.row, oldpos.row), std::max(pos.row, oldpos.row));
        return 1;
    }
    static int scrollrect(VTermRect rect, int downward, int rightward, void *user)
    {
        TerminalEngine *e = self(user);
        // Whole rows move by rotating them; anything else goes through
        // moverect and erase, which libvterm calls when this declines.
        if (rightward != 0 || rect.start_col != 0 || rect.end_col != e->m_columns)
            return 0;
        return e->scrollRows(rect.start_row, rect.end_row, downward) ? 1 : 0;
    }
    static int moverect(VTermRect dest, VTermRect src, void *user)
    {
        self(user)->moveRect(dest.start_row, dest.start_col, src.start_row, src.start_col,
                             dest.end_row - dest.start_row, dest.end_col - dest.start_col);
        return 1;
    }
    static int erase(VTermRect rect, int, void *user)
    {
        self(user)->eraseRect(rect.start_row, rect.start_col, rect.end_row, rect.end_col);
        return 1;
    }
    static int initpen(void *user)
    {
        self(user)->m_pen = TerminalEngine::Pen{};
        return 1;
    }
    static int setpenattr(VTermAttr attr, VTermValue *val, void *user)
    {
        TerminalEngine::Pen &pen = self(user)->m_pen;
        auto flag = [&pen](uint16_t bit, bool on) { pen.attrs = on ? (pen.attrs | bit) : (pen.attrs & ~bit); };
        switch (attr) {
        case VTERM_ATTR_BOLD: flag(TerminalCell::Bold, val->boolean); break;
        case VTERM_ATTR_ITALIC: flag(TerminalCell::Italic, val->boolean); break;
        case VTERM_ATTR_BLINK: flag(TerminalCell::Blink, val->boolean); break;
        case VTERM_ATTR_REVERSE: flag(TerminalCell::Inverse, val->boolean); break;
        case VTERM_ATTR_STRIKE: flag(TerminalCell::Strike, val->boolean); break;
        case VTERM_ATTR_UNDERLINE:
            flag(TerminalCell::Underline, val->number == VTERM_UNDERLINE_SINGLE);
            flag(TerminalCell::DoubleUnderline, val->number == VTERM_UNDERLINE_DOUBLE);
            flag(TerminalCell::CurlyUnderline, val->number == VTERM_UNDERLINE_CURLY);
            break;
        case VTERM_ATTR_FOREGROUND: pen.fg = packColor(val->color, true); break;
        case VTERM_ATTR_BACKGROUND: pen.bg = packColor(val->color, false); break;
        default: break;
        }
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
            if (bool(val->boolean) != e->m_altScreen) {
                e->m_altScreen = val->boolean;
                if (e->m_altScreen) {
                    for (TerminalLine &line : e->m_grids[1])
                        e->blankLine(line);
                }
            }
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
    static int resize(int rows, int cols, VTermPos *delta, void *user)
    {
        int rowDelta = 0;
        self(user)->resizeGrids(rows, cols, &rowDelta);
        if (delta)
            delta->row += rowDelta;
        return 1;
    }
    static int setlineinfo(int, const VTermLineInfo *, const VTermLineInfo *, void *)
    {
        return 1; // double-width and double-height lines are drawn normally
    }
    static void output(const char *bytes, size_t len, void *user)
    {
        self(user)->writeOut(bytes, len);
    }
};

static const VTermStateCallbacks stateCallbacks = {
    .putglyph = &TerminalEngineCallbacks::putglyph,
    .movecursor = &TerminalEngineCallbacks::movecursor,
    .scrollrect = &TerminalEngineCallbacks::scrollrect,
    .moverect = &TerminalEngineCallbacks::moverect,
    .erase = &TerminalEngineCallbacks::erase,
    .initpen = &TerminalEngineCallbacks::initpen,
    .setpenattr = &TerminalEngineCallbacks::setpenattr,
    .settermprop = &TerminalEngineCallbacks::settermprop,
    .bell = &TerminalEngineCallbacks::bell,
    .resize = &TerminalEngineCallbacks::resize,
    .setlineinfo = &TerminalEngineCallbacks::setlineinfo,
};

TerminalEngine::TerminalEngine(int rows, int columns, QObject *parent)
    : QObject(parent)
    , m_rows(std::max(1, rows))
    , m_columns(std::max(1, columns))
{
    for (auto &grid : m_grids) {
        grid.resize(size_t(m_rows));
        for (TerminalLine &line : grid)
            line.cells.assign(size_t(m_columns), TerminalCell{});
    }
    m_vt = vterm_new(m_rows, m_columns);
    vterm_set_utf8(m_vt, 1);
    vterm_output_set_callback(m_vt, &TerminalEngineCallbacks::output, this);
    m_state = vterm_obtain_state(m_vt);
    vterm_state_set_callbacks(m_state, &stateCallbacks, this);
    vterm_state_reset(m_state, 1);

    m_dirty = false; // nothing drawn yet, nothing to announce
    m_dirtyFirst = m_rows;
    m_dirtyLast = -1;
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
        const size_t step = std::min(left, parseStep);
        consume(front.constData() + m_pendingOffset, step);
        m_pendingOffset += qsizetype(step);
        m_pendingSize -= qsizetype(step);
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
    const int first = std::clamp(m_dirtyFirst, 0, m_rows - 1);
    const int last = std::clamp(m_dirtyLast, first, m_rows - 1);
    m_dirty = false;
    m_dirtyFirst = m_rows;
    m_dirtyLast = -1;
    Q_EMIT screenChanged(first, last);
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
    // libvterm calls back into resizeGrids() with the new size.
    vterm_set_size(m_vt, rows, columns);
    if (m_sink)
        m_sink->resizeTerminal(rows, columns);
    markDirty();
    Q_EMIT sizeChanged();
    announce();
}

void TerminalEngine::resizeGrids(int rows, int columns, int *cursorRowDelta)
{
    rows = std::max(1, rows);
    columns = std::max(1, columns);
    normalize(0);
    normalize(1);
    const int oldRows = m_rows;
    m_rows = rows;
    m_columns = columns;
    for (auto &grid : m_grids) {
        for (TerminalLine &line : grid) {
            line.cells.resize(size_t(columns), TerminalCell{});
            std::erase_if(line.extras, [columns](const auto &extra) { return extra.first >= columns; });
        }
    }

    // The main screen: shrinking drops blank rows under the cursor first and
    // pushes the rest from the top into the history; growing brings history
    // lines back on top, as other terminals do.
    std::vector<TerminalLine> &main = m_grids[0];
    const int cursorRow = m_altScreen ? oldRows - 1 : cursor().y();
    int delta = 0;
    if (rows < oldRows) {
        int excess = oldRows - rows;
        while (excess > 0 && int(main.size()) - 1 > cursorRow) {
            const TerminalLine &last = main.back();
            const bool blank = std::all_of(last.cells.begin(), last.cells.end(),
                                           [](const TerminalCell &c) { return c.ch == 0 && TerminalCell::isDefault(c.bg); });
            if (!blank)
                break;
            main.pop_back();
            --excess;
        }
        for (int i = 0; i < excess; ++i) {
            pushHistory(main.front());
            main.erase(main.begin());
            --delta;
        }
    } else if (rows > oldRows) {
        int missing = rows - oldRows;
        while (missing > 0 && !m_history.empty()) {
            TerminalLine line = std::move(m_history.back());
            m_history.pop_back();
            --m_historyEnd;
            line.cells.resize(size_t(columns), TerminalCell{});
            std::erase_if(line.extras, [columns](const auto &extra) { return extra.first >= columns; });
            main.insert(main.begin(), std::move(line));
            --missing;
            ++delta;
        }
    }
    TerminalLine blank;
    blank.cells.assign(size_t(columns), TerminalCell{});
    main.resize(size_t(rows), blank);
    m_grids[1].resize(size_t(rows), blank);
    if (cursorRowDelta && !m_altScreen)
        *cursorRowDelta = delta;
    markDirty();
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

void TerminalEngine::pushHistory(TerminalLine &row)
{
    ++m_historyEnd;
    if (m_historyLimit == 0)
        return;
    // Trailing blank cells carry nothing; the history keeps only the rest.
    size_t used = row.cells.size();
    while (used > 0 && row.cells[used - 1].ch == 0 && TerminalCell::isDefault(row.cells[used - 1].bg)
           && !(row.cells[used - 1].attrs & TerminalCell::Inverse))
        --used;
    TerminalLine kept;
    if (int(m_history.size()) >= m_historyLimit) {
        kept = std::move(m_history.front()); // reuse its storage
        m_history.pop_front();
    }
    kept.cells.assign(row.cells.begin(), row.cells.begin() + qsizetype(used));
    kept.extras = row.extras;
    m_history.push_back(std::move(kept));
}

// ---- screen cells ---------------------------------------------------------

TerminalCell TerminalEngine::blankCell() const
{
    TerminalCell cell;
    cell.bg = m_pen.bg; // erased cells take the current background colour
    return cell;
}

void TerminalEngine::blankLine(TerminalLine &line) const
{
    line.cells.assign(size_t(m_columns), blankCell());
    line.extras.clear();
}

static void dropExtra(TerminalLine &line, int column)
{
    std::erase_if(line.extras, [column](const auto &extra) { return extra.first == column; });
}

void TerminalEngine::putGlyph(const uint32_t *chars, int width, int row, int column)
{
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns)
        return;
    TerminalLine &line = rowAt(row);
    std::vector<TerminalCell> &cells = line.cells;
    width = width == 2 && column + 1 < m_columns ? 2 : 1;

    // Writing over half of a wide character blanks its other half.
    if (cells[size_t(column)].width == 0 && column > 0) {
        cells[size_t(column - 1)].ch = 0;
        cells[size_t(column - 1)].width = 1;
    }
    const int last = column + width - 1;
    if (cells[size_t(last)].width == 2 && last + 1 < m_columns) {
        cells[size_t(last + 1)].ch = 0;
        cells[size_t(last + 1)].width = 1;
    }

    TerminalCell &cell = cells[size_t(column)];
    if (cell.combining)
        dropExtra(line, column);
    cell.ch = char32_t(chars[0]);
    cell.fg = m_pen.fg;
    cell.bg = m_pen.bg;
    cell.attrs = m_pen.attrs;
    cell.width = uint8_t(width);
    cell.combining = 0;
    if (chars[0] != 0 && chars[1] != 0) {
        std::u32string extra;
        for (int i = 1; i < VTERM_MAX_CHARS_PER_CELL && chars[i] != 0; ++i)
            extra.push_back(char32_t(chars[i]));
        line.extras.emplace_back(column, std::move(extra));
        cell.combining = 1;
    }
    if (width == 2) {
        TerminalCell &right = cells[size_t(column + 1)];
        if (right.combining)
            dropExtra(line, column + 1);
        right = TerminalCell{};
        right.width = 0;
        right.fg = m_pen.fg;
        right.bg = m_pen.bg;
        right.attrs = m_pen.attrs;
    }
    markRows(row, row);
}

void TerminalEngine::normalize(int screen)
{
    int &first = m_first[screen];
    if (first == 0)
        return;
    std::vector<TerminalLine> &rows = m_grids[screen];
    std::rotate(rows.begin(), rows.begin() + first, rows.end());
    first = 0;
}

bool TerminalEngine::scrollRows(int top, int bottom, int count)
{
    top = std::clamp(top, 0, m_rows);
    bottom = std::clamp(bottom, top, m_rows);
    const int height = bottom - top;
    const int n = std::min(std::abs(count), height);
    if (n == 0)
        return true;
    const int screen = m_altScreen ? 1 : 0;
    if (top == 0 && bottom == m_rows && count > 0) {
        // The usual case, a new line at the bottom of the whole screen: the
        // top rows become history and then the new blank bottom rows.
        for (int i = 0; i < n; ++i) {
            TerminalLine &leaving = rowAt(0);
            if (!m_altScreen)
                pushHistory(leaving);
            blankLine(leaving);
            m_first[screen] = m_first[screen] + 1 == m_rows ? 0 : m_first[screen] + 1;
        }
        markRows(top, bottom - 1);
        return true;
    }
    normalize(screen);
    std::vector<TerminalLine> &rows = grid();
    auto first = rows.begin() + top;
    auto end = rows.begin() + bottom;
    if (count > 0) {
        // Content moves up; rows leaving the top of the main screen become history.
        if (top == 0 && !m_altScreen) {
            for (int i = 0; i < n; ++i)
                pushHistory(rows[size_t(i)]);
        }
        std::rotate(first, first + n, end);
        for (int i = bottom - n; i < bottom; ++i)
            blankLine(rows[size_t(i)]);
    } else {
        std::rotate(first, end - n, end);
        for (int i = top; i < top + n; ++i)
            blankLine(rows[size_t(i)]);
    }
    markRows(top, bottom - 1);
    return true;
}

void TerminalEngine::moveRect(int destRow, int destColumn, int srcRow, int srcColumn, int rows, int columns)
{
    normalize(m_altScreen ? 1 : 0);
    std::vector<TerminalLine> &lines = grid();
    if (rows <= 0 || columns <= 0)
        return;
    // Copy in the order that never reads a row already written.
    const bool upward = destRow <= srcRow;
    for (int i = 0; i < rows; ++i) {
        const int k = upward ? i : rows - 1 - i;
        const int from = srcRow + k;
        const int to = destRow + k;
        if (from < 0 || from >= m_rows || to < 0 || to >= m_rows)
            continue;
        TerminalLine &src = lines[size_t(from)];
        m_scratch.assign(src.cells.begin() + srcColumn, src.cells.begin() + srcColumn + columns);
        std::vector<std::pair<int, std::u32string>> moved;
        for (const auto &extra : src.extras) {
            if (extra.first >= srcColumn && extra.first < srcColumn + columns)
                moved.emplace_back(extra.first - srcColumn + destColumn, extra.second);
        }
        TerminalLine &dest = lines[size_t(to)];
        std::copy(m_scratch.begin(), m_scratch.end(), dest.cells.begin() + destColumn);
        std::erase_if(dest.extras, [&](const auto &extra) {
            return extra.first >= destColumn && extra.first < destColumn + columns;
        });
        for (auto &extra : moved)
            dest.extras.push_back(std::move(extra));
    }
    markRows(destRow, destRow + rows - 1);
}

void TerminalEngine::eraseRect(int top, int left, int bottom, int right)
{
    top = std::clamp(top, 0, m_rows);
    bottom = std::clamp(bottom, top, m_rows);
    left = std::clamp(left, 0, m_columns);
    right = std::clamp(right, left, m_columns);
    const TerminalCell blank = blankCell();
    for (int row = top; row < bottom; ++row) {
        TerminalLine &line = rowAt(row);
        std::fill(line.cells.begin() + left, line.cells.begin() + right, blank);
        if (!line.extras.empty()) {
            std::erase_if(line.extras, [&](const auto &extra) { return extra.first >= left && extra.first < right; });
        }
        // A wide character cut in half by the erase loses its other half.
        if (left > 0 && left < m_columns && line.cells[size_t(left - 1)].width == 2)
            line.cells[size_t(left - 1)].ch = 0, line.cells[size_t(left - 1)].width = 1;
        if (right < m_columns && line.cells[size_t(right)].width == 0)
            line.cells[size_t(right)] = blank;
    }
    if (bottom > top)
        markRows(top, bottom - 1);
}

// ---- reading --------------------------------------------------------------

const TerminalLine *TerminalEngine::lineAt(qint64 line) const
{
    if (line < m_historyEnd) {
        const qint64 index = line - historyStart();
        return index < 0 ? nullptr : &m_history[size_t(index)];
    }
    const qint64 row = line - m_historyEnd;
    return row < m_rows ? &rowAt(int(row)) : nullptr;
}

void TerminalEngine::readLine(qint64 line, TerminalLine &out) const
{
    if (const TerminalLine *found = lineAt(line)) {
        out = *found;
        return;
    }
    out.extras.clear();
    out.cells.assign(size_t(m_columns), TerminalCell{});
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
