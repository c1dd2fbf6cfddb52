#pragma once

#include "Terminal/TerminalCell.h"
#include "Terminal/TerminalEngine.h"

#include <QFont>
#include <QPoint>
#include <QSizeF>

#include <cstdint>
#include <vector>

class QPainter;
class TerminalSelection;
struct TerminalPalette;

// What a frame draws of a terminal: the lines shown and the state drawn
// with them, copied from the engine in one short hold. The frame is then
// drawn from the copy while the parser thread goes on parsing.
struct TerminalScreen {
    int rows = 0;
    int columns = 0;
    qint64 historyEnd = 0;
    qint64 top = 0; // the number of the first line shown
    std::vector<TerminalLine> lines; // one for each row shown
    QPoint cursor;                   // x = column, y = row of the screen
    bool cursorVisible = false;
    TerminalEngine::CursorShape cursorShape = TerminalEngine::CursorShape::Block;
    bool reverseVideo = false;

    // Copies what `engine` shows `scrollOffset` lines back into its history;
    // the lines' storage is kept from one copy to the next.
    void capture(const TerminalEngine &engine, int scrollOffset);
    const TerminalLine *line(qint64 number) const
    {
        return number >= top && number < top + qint64(lines.size()) ? &lines[size_t(number - top)] : nullptr;
    }
};

// Draws the lines of a terminal engine on a grid of cells: backgrounds,
// text, underlines and the cursor, each in one paint per run of cells
// that look the same. Only the rows inside the painter's clip are drawn.
class TerminalPainter
{
public:
    // The fonts of every look and the size of a cell follow from `font`.
    void setFont(const QFont &font);
    qreal cellWidth() const { return m_cellWidth; }
    // A copy whose fonts share nothing with this one's, to paint on another
    // thread: a font's cached engines are not to be used from two threads.
    TerminalPainter separateCopy() const;
    qreal cellHeight() const { return m_cellHeight; }

    // `size` is the area of the whole item.
    void paint(QPainter *painter, const TerminalScreen &screen, const TerminalPalette &palette,
               const TerminalSelection &selection, bool focused, QSizeF size) const;

private:
    const QFont &fontFor(uint16_t attrs, bool shaped = true) const;

    QFont m_fonts[8]; // regular, bold, italic, bold italic; then the same without shaping
    qreal m_cellWidth = 8;
    qreal m_cellHeight = 16;
    qreal m_ascent = 12;
};
