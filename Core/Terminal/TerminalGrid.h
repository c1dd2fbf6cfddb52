#pragma once

#include "Terminal/TerminalCell.h"
#include "Terminal/TerminalHistory.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <cstdint>
#include <vector>

// The cells of the main and the alternate screen and the bounded history.
// Scrolling rotates rows instead of copying the whole screen (libvterm's own
// screen copies it for every line, which made long output slow), and a row
// that leaves the top goes into the history, packed, without its trailing
// blanks.
// The grid also records which screen rows changed since they were last
// taken, so the engine can announce them in one go.
//
// Lines are addressed by a line number that stays with the line: history
// lines come first, the screen's row r is line historyEnd() + r.
class TerminalGrid
{
public:
    // The look new characters and erased cells get.
    struct Pen {
        uint32_t fg = TerminalCell::DefaultColor;
        uint32_t bg = TerminalCell::DefaultColor;
        uint16_t attrs = 0;
    };

    TerminalGrid(int rows, int columns);

    int rows() const { return m_rows; }
    int columns() const { return m_columns; }
    Pen &pen() { return m_pen; }

    bool alternateScreen() const { return m_altScreen; }
    // Switching to the alternate screen starts it blank.
    void setAlternateScreen(bool on);

    // History.
    void setHistoryLimit(int lines);
    int historyLimit() const { return m_historyLimit; }
    int historySize() const { return m_history.size(); }
    // Bytes the history's lines take.
    qint64 historyBytes() const { return m_history.bytes(); }
    qint64 historyStart() const { return m_historyEnd - qint64(m_history.size()); }
    qint64 historyEnd() const { return m_historyEnd; }
    void clearHistory();

    // Reading. `line` accepts any line number from historyStart() up to
    // historyEnd() + rows(); others read as blank.
    void readLine(qint64 line, TerminalLine &out) const;
    // The line itself without copying it, or nullptr for a blank line. A
    // screen line stays valid until the screen changes; a history line is
    // unpacked into a small set of buffers the next few history reads
    // reuse, so read it before asking for more.
    const TerminalLine *lineAt(qint64 line) const;
    TerminalLine screenLine(int row) const;
    QString screenRowText(int row) const; // trailing blanks removed
    QStringList screenText(int firstRow = 0, int lastRow = -1) const;
    // The screen's last `lines` lines down to lastRow (the whole screen by
    // default), with trailing blanks and the blank rows at the bottom left
    // out, joined by line breaks: what the checks read of a screen.
    QString screenTail(int lines, int lastRow = -1) const;
    QString textBetween(qint64 fromLine, int fromColumn, qint64 toLine, int toColumn) const;

    // Changes, as libvterm's state callbacks report them.
    void putGlyph(const uint32_t *chars, int width, int row, int column)
    {
        // Nearly every glyph is one narrow character without marks over a
        // narrow cell without marks: nothing around it needs mending. It is
        // written here, inline, as libvterm calls this once per character.
        if (width == 1 && (chars[0] == 0 || chars[1] == 0) && row >= 0 && row < m_rows && column >= 0
            && column < m_columns) {
            TerminalLine &line = rowAt(row);
            TerminalCell &cell = line.cells[size_t(column)];
            if (cell.width == 1 && !cell.combining) {
                cell.ch = char32_t(chars[0]);
                cell.fg = m_pen.fg;
                cell.bg = m_pen.bg;
                cell.attrs = m_pen.attrs;
                if (uint32_t(column) >= line.plainFrom)
                    line.plainFrom = uint32_t(column) + 1;
                markRows(row, row);
                return;
            }
        }
        putGlyphSlow(chars, width, row, column);
    }
    bool scrollRows(int top, int bottom, int count);
    void moveRect(int destRow, int destColumn, int srcRow, int srcColumn, int rows, int columns);
    void eraseRect(int top, int left, int bottom, int right);
    // `mainCursorRow` is the cursor's row before the resize; the cursor on
    // the main screen moves by *cursorRowDelta as history lines come back
    // or leave.
    void resize(int rows, int columns, int mainCursorRow, int *cursorRowDelta);

    // Rows that changed.
    void markDirty() { markRows(0, m_rows - 1); }
    void markRows(int first, int last)
    {
        m_dirty = true;
        m_dirtyFirst = std::min(m_dirtyFirst, first);
        m_dirtyLast = std::max(m_dirtyLast, last);
    }
    bool isDirty() const { return m_dirty; }
    // Forgets the changed rows; *first..*last (inclusive, within the screen)
    // are the ones there were.
    void takeDirty(int *first, int *last);
    // How many rows the whole screen moved up since the last takeDirty(),
    // at most its height. The changed rows are counted after that move: a
    // picture of the screen moved up by so many rows is right outside them.
    int scrolledRows() const { return m_scrolled; }

private:
    // Each screen is a ring of rows: scrolling the whole screen only moves
    // where row 0 starts. normalize() puts row 0 first again for the rarer
    // operations that work on the plain vector.
    std::vector<TerminalLine> &grid() { return m_grids[m_altScreen ? 1 : 0]; }
    const std::vector<TerminalLine> &grid() const { return m_grids[m_altScreen ? 1 : 0]; }
    TerminalLine &rowAt(int row)
    {
        const int index = m_first[m_altScreen ? 1 : 0] + row;
        return grid()[size_t(index >= m_rows ? index - m_rows : index)];
    }
    const TerminalLine &rowAt(int row) const
    {
        const int index = m_first[m_altScreen ? 1 : 0] + row;
        return grid()[size_t(index >= m_rows ? index - m_rows : index)];
    }
    void normalize(int screen);
    void putGlyphSlow(const uint32_t *chars, int width, int row, int column);
    TerminalCell blankCell() const;
    void blankLine(TerminalLine &line) const;
    static void widenLine(TerminalLine &line, int columns);
    void pushHistory(TerminalLine &row);

    std::vector<TerminalLine> m_grids[2];
    int m_first[2] = {0, 0}; // where row 0 of each screen sits in its vector
    Pen m_pen;
    std::vector<TerminalCell> m_scratch;
    bool m_altScreen = false;

    int m_rows;
    int m_columns;

    TerminalHistory m_history;
    int m_historyLimit = 10000;
    // History lines lineAt() unpacked last, by line number.
    static constexpr int unpackedSlots = 4;
    mutable TerminalLine m_unpacked[unpackedSlots];
    mutable qint64 m_unpackedLine[unpackedSlots] = {-1, -1, -1, -1};
    mutable int m_nextUnpacked = 0;
    void forgetUnpacked();
    qint64 m_historyEnd = 0;

    bool m_dirty = false;
    int m_dirtyFirst = 0;
    int m_dirtyLast = -1;
    int m_scrolled = 0;
};
