/*
 * Keeps the cells of the main and the alternate screen and the main screen's history, and records
 * which rows changed and how far the screen scrolled until takeDirty() collects it. Each screen is
 * a ring of lines: a full scroll moves the start in m_first instead of the lines, and code that
 * indexes the vector directly calls normalize() first. Lines leaving the main screen go through
 * pushHistory(), which advances m_historyEnd, so a line keeps its number on its way from screen to
 * history. In each line, the cells from plainFrom on are known to be default blanks, which lets
 * blanking skip them.
 */
#include "Terminal/TerminalGrid.h"

#include <QRegularExpression>

#include <vterm.h> // VTERM_MAX_CHARS_PER_CELL: how many code points a glyph brings

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <type_traits>

// At least one row and one column exist at all times; the clamps to m_rows - 1 elsewhere rely on
// it. A plainFrom of 0 says that the whole line is plain.
TerminalGrid::TerminalGrid(int rows, int columns)
    : m_rows(std::max(1, rows))
    , m_columns(std::max(1, columns))
{
    for (auto &grid : m_grids) {
        grid.resize(size_t(m_rows));
        for (TerminalLine &line : grid) {
            line.cells.assign(size_t(m_columns), TerminalCell{});
            line.plainFrom = 0;
        }
    }
}

void TerminalGrid::setAlternateScreen(bool on)
{
    if (on == m_altScreen)
        return;
    m_altScreen = on;
    // Blanked on entering, not on leaving, and in the pen's current background. The main screen's
    // lines are not touched, so they are there again afterwards.
    if (m_altScreen) {
        for (TerminalLine &line : m_grids[1])
            blankLine(line);
    }
}

// Hands over the changed rows and starts a new record. The scroll distance is zeroed too, so it
// has to be read before this call. With nothing changed, the clamps turn the empty range into the
// bottom row.
void TerminalGrid::takeDirty(int *first, int *last)
{
    *first = std::clamp(m_dirtyFirst, 0, m_rows - 1);
    *last = std::clamp(m_dirtyLast, *first, m_rows - 1);
    m_dirty = false;
    // First behind last is the empty range.
    m_dirtyFirst = m_rows;
    m_dirtyLast = -1;
    m_scrolled = 0;
}

// ---- size and history -----------------------------------------------------

void TerminalGrid::resize(int rows, int columns, int mainCursorRow, int *cursorRowDelta)
{
    rows = std::max(1, rows);
    columns = std::max(1, columns);
    // Below, rows are taken from the back and put in at the front of the vectors, which is right
    // only when index 0 is the top row.
    normalize(0);
    normalize(1);
    forgetUnpacked(); // history lines may come back to the screen
    const int oldRows = m_rows;
    m_rows = rows;
    m_columns = columns;
    for (auto &grid : m_grids) {
        for (TerminalLine &line : grid) {
            widenLine(line, columns);
            // Extras are found by column, so those of cut columns must go with their cells.
            std::erase_if(line.extras, [columns](const auto &extra) { return extra.first >= columns; });
        }
    }

    // The main screen: shrinking drops blank rows under the cursor first and
    // pushes the rest from the top into the history; growing brings history
    // lines back on top, as other terminals do.
    std::vector<TerminalLine> &main = m_grids[0];
    // On the alternate screen the main cursor is taken to be on the last row. The loop below then
    // drops nothing, and all the excess goes to the history.
    const int cursorRow = m_altScreen ? oldRows - 1 : mainCursorRow;
    int delta = 0;
    if (rows < oldRows) {
        int excess = oldRows - rows;
        // From 24 to 20 rows with the cursor on row 10 and blank rows below, four rows vanish and
        // delta stays 0; with the cursor on row 23, four rows go to the history and delta is -4. A
        // row with a coloured background is not blank and ends the loop.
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
            TerminalLine line = m_history.takeBack();
            // The line taken back had number m_historyEnd - 1, which is now the number of the
            // screen's top row, so it keeps its number.
            --m_historyEnd;
            widenLine(line, columns);
            std::erase_if(line.extras, [columns](const auto &extra) { return extra.first >= columns; });
            main.insert(main.begin(), std::move(line));
            --missing;
            ++delta;
        }
    }
    TerminalLine blank;
    blank.cells.assign(size_t(columns), TerminalCell{});
    blank.plainFrom = 0;
    // Rows still missing once the history is used up are added at the bottom. The alternate screen
    // has no history and is simply cut or extended there.
    main.resize(size_t(rows), blank);
    m_grids[1].resize(size_t(rows), blank);
    // While the alternate screen shows, the caller's value is left as it was.
    if (cursorRowDelta && !m_altScreen)
        *cursorRowDelta = delta;
    markDirty();
}

void TerminalGrid::setHistoryLimit(int lines)
{
    // The oldest lines go first. m_historyEnd does not change, so the remaining lines keep their
    // numbers.
    m_historyLimit = std::max(0, lines);
    while (m_history.size() > m_historyLimit)
        m_history.popFront();
}

void TerminalGrid::clearHistory()
{
    // m_historyEnd stays, so the screen's lines keep their numbers and the cleared ones read as
    // blank.
    m_history.clear();
    forgetUnpacked();
    markDirty();
}

void TerminalGrid::pushHistory(TerminalLine &row)
{
    // Counts even when no history is kept, as the numbers of the screen's rows build on it.
    ++m_historyEnd;
    if (m_historyLimit == 0)
        return;
    if (m_history.size() >= m_historyLimit)
        m_history.popFront();
    // The callers erase or blank the row right afterwards, so its content need not outlive this.
    m_history.push(row);
}

// Slots are found by line number alone. After a resize brings history lines back to the screen,
// they can change and return to the history under the same number, and an old slot would then show
// the old text. -1 matches no line.
void TerminalGrid::forgetUnpacked()
{
    for (qint64 &line : m_unpackedLine)
        line = -1;
}

// ---- screen cells ---------------------------------------------------------

TerminalCell TerminalGrid::blankCell() const
{
    TerminalCell cell;
    cell.bg = m_pen.bg; // erased cells take the current background colour
    return cell;
}

// Cells filled one 16-byte store each: a blank line or an erase is
// written for every line of a flood of output.
static void fillCells(TerminalCell *from, TerminalCell *to, const TerminalCell &value)
{
    static_assert(sizeof(TerminalCell) == 16 && std::is_trivially_copyable_v<TerminalCell>);
    unsigned char bytes[sizeof(TerminalCell)];
    std::memcpy(bytes, &value, sizeof bytes);
    for (TerminalCell *cell = from; cell < to; ++cell)
        std::memcpy(static_cast<void *>(cell), bytes, sizeof bytes);
}

void TerminalGrid::blankLine(TerminalLine &line) const
{
    // A line of another width has no known plain part; the maximum makes the fill below cover
    // every column.
    if (line.cells.size() != size_t(m_columns)) {
        line.cells.resize(size_t(m_columns));
        line.plainFrom = UINT32_MAX;
    }
    const TerminalCell blank = blankCell();
    if (blank == TerminalCell{}) {
        // Only the cells written since the line was last plain.
        fillCells(line.cells.data(), line.cells.data() + std::min<size_t>(line.plainFrom, size_t(m_columns)), blank);
        line.plainFrom = 0;
    } else {
        // Coloured blanks are not plain, so the plain part starts behind the last column.
        fillCells(line.cells.data(), line.cells.data() + m_columns, blank);
        line.plainFrom = uint32_t(m_columns);
    }
    line.extras.clear();
}

// Cells added at the end of a line are plain blanks.
void TerminalGrid::widenLine(TerminalLine &line, int columns)
{
    const size_t before = line.cells.size();
    line.cells.resize(size_t(columns), TerminalCell{});
    // plainFrom may lie past the line's end: a glyph in column 79 of 80 sets it to 81. Widening to
    // 100 brings it back to 80, where the new plain cells start.
    if (size_t(columns) > before)
        line.plainFrom = std::min<uint32_t>(line.plainFrom, uint32_t(before));
}

static void dropExtra(TerminalLine &line, int column)
{
    std::erase_if(line.extras, [column](const auto &extra) { return extra.first == column; });
}

// Writes one character with the current pen. `chars` holds its code points, ended by a zero when
// there are fewer than the maximum; positions off the screen are ignored.
void TerminalGrid::putGlyphSlow(const uint32_t *chars, int width, int row, int column)
{
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns)
        return;
    TerminalLine &line = rowAt(row);
    std::vector<TerminalCell> &cells = line.cells;
    // A wide character in the last column has no room for its right half and is stored as a narrow
    // one.
    width = width == 2 && column + 1 < m_columns ? 2 : 1;
    // The character's cells, and the one after it that may lose the other
    // half of a wide character, may no longer be plain.
    line.plainFrom = std::max(line.plainFrom, uint32_t(column + width + 1));

    // Writing over half of a wide character blanks its other half.
    if (cells[size_t(column)].width == 0 && column > 0) {
        // Width 0 marks a right half, so its character starts one column to the left; that cell
        // becomes an empty narrow one.
        cells[size_t(column - 1)].ch = 0;
        cells[size_t(column - 1)].width = 1;
    }
    const int last = column + width - 1;
    // A wide character written at column 4 over one at 5 and 6 replaces that one's left half, so
    // column 6 is freed here.
    if (cells[size_t(last)].width == 2 && last + 1 < m_columns) {
        cells[size_t(last + 1)].ch = 0;
        cells[size_t(last + 1)].width = 1;
    }

    TerminalCell &cell = cells[size_t(column)];
    // Without this the column would have two entries in extras, the old marks and the new ones.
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
    // The right half holds no character but takes the pen's colours and attributes, so both halves
    // look alike.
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

// Turns the ring so that vector index and screen row agree again. What is shown does not change,
// so no row is marked.
void TerminalGrid::normalize(int screen)
{
    int &first = m_first[screen];
    if (first == 0)
        return;
    std::vector<TerminalLine> &rows = m_grids[screen];
    std::rotate(rows.begin(), rows.begin() + first, rows.end());
    first = 0;
}

// A positive count moves the content of rows top to bottom - 1 up, a negative one moves it down;
// more than the region's height counts as the height.
bool TerminalGrid::scrollRows(int top, int bottom, int count)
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
            // m_first advances in each round, so row 0 is the next line to leave. The blanked
            // line, now just behind the new start's ring, serves as the bottom row, and no other
            // line is moved.
            TerminalLine &leaving = rowAt(0);
            if (!m_altScreen)
                pushHistory(leaving);
            blankLine(leaving);
            m_first[screen] = m_first[screen] + 1 == m_rows ? 0 : m_first[screen] + 1;
        }
        // Rows changed before move up with the screen (those that leave it
        // are gone); only the new rows at the bottom are new. Once the
        // screen moved by its whole height every row is new anyway.
        if (m_scrolled + n >= m_rows) {
            m_scrolled = m_rows;
            markRows(top, bottom - 1);
            return true;
        }
        // With 24 rows, changes in 5..9 and n = 3, the range becomes 2..6 and rows 21..23 are
        // marked below. A range that ends above row 0 after the move, or was empty, is reset.
        m_scrolled += n;
        if (m_dirtyLast - n < 0) {
            m_dirtyFirst = m_rows;
            m_dirtyLast = -1;
        } else {
            m_dirtyFirst = std::max(0, m_dirtyFirst - n);
            m_dirtyLast -= n;
        }
        markRows(bottom - n, bottom - 1);
        return true;
    }
    // The rotations below need the region's rows next to each other in screen order.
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
        // The lines that leave are turned round to the bottom and blanked there, so their storage
        // is used again.
        std::rotate(first, first + n, end);
        for (int i = bottom - n; i < bottom; ++i)
            blankLine(rows[size_t(i)]);
    } else {
        // Moving down, the lines pushed out at the bottom come in blank at the top; none of them
        // enters the history.
        std::rotate(first, end - n, end);
        for (int i = top; i < top + n; ++i)
            blankLine(rows[size_t(i)]);
    }
    // m_scrolled counts only moves up of the whole screen, so here every row of the region is
    // reported as changed.
    markRows(top, bottom - 1);
    return true;
}

// Copies a block of cells with their combining marks. Rows off the screen are skipped; both column
// ranges must already fit the line.
void TerminalGrid::moveRect(int destRow, int destColumn, int srcRow, int srcColumn, int rows, int columns)
{
    normalize(m_altScreen ? 1 : 0);
    std::vector<TerminalLine> &lines = grid();
    if (rows <= 0 || columns <= 0)
        return;
    // Copy in the order that never reads a row already written.
    const bool upward = destRow <= srcRow;
    // Moving rows 2..5 to 3..6 starts with 5 to 6; from the top, row 3 would be overwritten before
    // it is read.
    for (int i = 0; i < rows; ++i) {
        const int k = upward ? i : rows - 1 - i;
        const int from = srcRow + k;
        const int to = destRow + k;
        if (from < 0 || from >= m_rows || to < 0 || to >= m_rows)
            continue;
        TerminalLine &src = lines[size_t(from)];
        // Source and target can be the same line with overlapping columns, so cells and extras are
        // both set aside before the target is changed.
        m_scratch.assign(src.cells.begin() + srcColumn, src.cells.begin() + srcColumn + columns);
        std::vector<std::pair<int, std::u32string>> moved;
        for (const auto &extra : src.extras) {
            if (extra.first >= srcColumn && extra.first < srcColumn + columns)
                moved.emplace_back(extra.first - srcColumn + destColumn, extra.second);
        }
        TerminalLine &dest = lines[size_t(to)];
        std::copy(m_scratch.begin(), m_scratch.end(), dest.cells.begin() + destColumn);
        // The copied cells may hold anything, so none of them counts as plain.
        dest.plainFrom = std::max(dest.plainFrom, uint32_t(destColumn + columns));
        std::erase_if(dest.extras, [&](const auto &extra) {
            return extra.first >= destColumn && extra.first < destColumn + columns;
        });
        for (auto &extra : moved)
            dest.extras.push_back(std::move(extra));
    }
    markRows(destRow, destRow + rows - 1);
}

// `bottom` and `right` are exclusive. With plainFrom at 30, a plain erase of columns 10..79 of 80
// moves it to 10, while one of 10..19 leaves it, as 20..29 may still hold text.
void TerminalGrid::eraseRect(int top, int left, int bottom, int right)
{
    top = std::clamp(top, 0, m_rows);
    bottom = std::clamp(bottom, top, m_rows);
    left = std::clamp(left, 0, m_columns);
    right = std::clamp(right, left, m_columns);
    const TerminalCell blank = blankCell();
    const bool plain = blank == TerminalCell{};
    for (int row = top; row < bottom; ++row) {
        TerminalLine &line = rowAt(row);
        fillCells(line.cells.data() + left, line.cells.data() + right, blank);
        // Plain cells that reach the plain end (or the line's) move it back
        // to `left`; coloured ones move it past them. The cells mended
        // below never change that: a wide character's halves are never
        // plain, so they lie before it.
        if (!plain)
            line.plainFrom = std::max(line.plainFrom, uint32_t(right));
        else if (uint32_t(right) >= std::min(line.plainFrom, uint32_t(m_columns)))
            line.plainFrom = std::min(line.plainFrom, uint32_t(left));
        if (!line.extras.empty()) {
            std::erase_if(line.extras, [&](const auto &extra) { return extra.first >= left && extra.first < right; });
        }
        // A wide character cut in half by the erase loses its other half.
        if (left > 0 && left < m_columns && line.cells[size_t(left - 1)].width == 2)
            line.cells[size_t(left - 1)].ch = 0, line.cells[size_t(left - 1)].width = 1;
        // A right half left over takes the erase's background; a left half left over keeps its own
        // colours.
        if (right < m_columns && line.cells[size_t(right)].width == 0)
            line.cells[size_t(right)] = blank;
    }
    if (bottom > top)
        markRows(top, bottom - 1);
}

// ---- reading --------------------------------------------------------------

const TerminalLine *TerminalGrid::lineAt(qint64 line) const
{
    if (line < m_historyEnd) {
        // Checked before the slots, so a line already dropped from the history is not answered
        // from an old copy.
        const qint64 index = line - historyStart();
        if (index < 0)
            return nullptr;
        for (int slot = 0; slot < unpackedSlots; ++slot) {
            if (m_unpackedLine[slot] == line)
                return &m_unpacked[slot];
        }
        // Slots are reused in turn, so a returned pointer holds only until later reads of other
        // history lines reach its slot. This changes the cache although the method is const, so
        // even readers must exclude each other.
        const int slot = m_nextUnpacked;
        m_nextUnpacked = (m_nextUnpacked + 1) % unpackedSlots;
        m_history.read(int(index), m_unpacked[slot]);
        m_unpackedLine[slot] = line;
        return &m_unpacked[slot];
    }
    const qint64 row = line - m_historyEnd;
    return row < m_rows ? &rowAt(int(row)) : nullptr;
}

void TerminalGrid::readLine(qint64 line, TerminalLine &out) const
{
    if (line < m_historyEnd) {
        const qint64 index = line - historyStart();
        if (index >= 0) {
            m_history.read(int(index), out);
            return;
        }
    } else if (line - m_historyEnd < m_rows) {
        out = rowAt(int(line - m_historyEnd));
        return;
    }
    // `out` may still hold an earlier line, so every part of it is reset.
    out.extras.clear();
    out.cells.assign(size_t(m_columns), TerminalCell{});
    out.plainFrom = 0;
}

TerminalLine TerminalGrid::screenLine(int row) const
{
    TerminalLine line;
    // A negative row reaches into the history: -1 is its newest line.
    readLine(m_historyEnd + row, line);
    return line;
}

QString TerminalGrid::screenRowText(int row) const
{
    QString text = screenLine(row).text();
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    text.truncate(end);
    return text;
}

QStringList TerminalGrid::screenText(int firstRow, int lastRow) const
{
    // A negative or too large last row means the bottom row. The range is inclusive, and a first
    // row behind it gives an empty list.
    if (lastRow < 0 || lastRow >= m_rows)
        lastRow = m_rows - 1;
    QStringList rows;
    for (int row = std::max(0, firstRow); row <= lastRow; ++row)
        rows << screenRowText(row);
    return rows;
}

QString TerminalGrid::screenTail(int lines, int lastRow) const
{
    QStringList rows = screenText(0, lastRow);
    static const QRegularExpression trailing(QStringLiteral("\\s+$"));
    for (QString &row : rows)
        row.remove(trailing);
    // Empty rows at the end go before the count: with text down to row 13 of 24, three lines are
    // rows 11..13. Empty rows between text stay and count.
    while (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();
    return rows.mid(std::max<qsizetype>(0, rows.size() - lines)).join(QLatin1Char('\n'));
}

QString TerminalGrid::textBetween(qint64 fromLine, int fromColumn, qint64 toLine, int toColumn) const
{
    // The two ends may come in either order; both columns are inclusive once sorted.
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
        // Blanks at the end are trimmed where the range runs to the line's end. If it stops inside
        // its last line, the spaces there were part of the range and stay.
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
