#pragma once

#include <QFont>
#include <QSizeF>

#include <cstdint>

class QPainter;
class TerminalEngine;
class TerminalSelection;
struct TerminalPalette;

// Draws the lines of a terminal engine on a grid of cells: backgrounds,
// text, underlines and the cursor, each in one paint per run of cells
// that look the same. Only the rows inside the painter's clip are drawn.
class TerminalPainter
{
public:
    // The fonts of every look and the size of a cell follow from `font`.
    void setFont(const QFont &font);
    qreal cellWidth() const { return m_cellWidth; }
    qreal cellHeight() const { return m_cellHeight; }

    // `scrollOffset` lines scrolled back into the history; `size` is the
    // area of the whole item.
    void paint(QPainter *painter, const TerminalEngine &engine, const TerminalPalette &palette,
               const TerminalSelection &selection, int scrollOffset, bool focused, QSizeF size) const;

private:
    const QFont &fontFor(uint16_t attrs, bool shaped = true) const;

    QFont m_fonts[8]; // regular, bold, italic, bold italic; then the same without shaping
    qreal m_cellWidth = 8;
    qreal m_cellHeight = 16;
    qreal m_ascent = 12;
};
