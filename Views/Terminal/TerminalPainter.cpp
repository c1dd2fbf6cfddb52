/*
 * Draws a terminal screen as a grid of equal cells, working from a copy of the engine's state.
 * TerminalScreen::capture() takes the visible lines, cursor and modes out of the engine, so
 * paint() needs no engine and reads only that copy, the palette and the selection. setFont()
 * supplies the fonts and cell measures from which paint() computes every position, so it has to
 * run first. Each row is painted in layers, backgrounds, then text, then underlines and strikes,
 * then the cursor, and a later layer covers an earlier one.
 */
#include "Terminal/TerminalPainter.h"

#include "Terminal/TerminalEngine.h"
#include "Terminal/TerminalPalette.h"
#include "Terminal/TerminalSelection.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

// Fills eight slots that fontFor() indexes: 0 to 3 are regular, bold, italic and bold italic, and
// 4 to 7 repeat them without shaping. Changing the order here means changing the arithmetic there.
void TerminalPainter::setFont(const QFont &font)
{
    m_fonts[0] = font;
    m_fonts[1] = font;
    m_fonts[1].setBold(true);
    m_fonts[2] = font;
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
    // The regular font alone sets the grid; bold and italic text is placed on the same cells. The
    // height is rounded up to a whole unit while the width may stay fractional. The minimum of 1
    // keeps paint() from dividing by zero when it turns a clip into rows.
    const QFontMetricsF metrics(font);
    m_cellWidth = std::max<qreal>(1, metrics.horizontalAdvance(QLatin1Char('M')));
    m_cellHeight = std::max<qreal>(1, std::ceil(metrics.height()));
    m_ascent = metrics.ascent();
}

// Gives a painter whose fonts share no data with this one, so that another thread can draw with it
// while this one stays in use.
TerminalPainter TerminalPainter::separateCopy() const
{
    TerminalPainter copy = *this;
    // A font copied shares its data (and the engines cached in it) until
    // it is changed: changed and changed back, it has data of its own.
    for (QFont &font : copy.m_fonts) {
        // pointSizeF() is -1 for a font sized in pixels, so such a font is changed through its
        // pixel size instead and keeps its unit.
        if (font.pointSizeF() > 0) {
            const qreal size = font.pointSizeF();
            font.setPointSizeF(size + 1);
            font.setPointSizeF(size);
        } else {
            const int size = font.pixelSize();
            font.setPixelSize(size + 1);
            font.setPixelSize(size);
        }
    }
    return copy;
}

const QFont &TerminalPainter::fontFor(uint16_t attrs, bool shaped) const
{
    // Bold adds 1, italic 2 and unshaped 4: bold italic ASCII text gets 1 + 2 + 4 = 7, the
    // unshaped copy of slot 3.
    const int index = ((attrs & TerminalCell::Bold) ? 1 : 0) + ((attrs & TerminalCell::Italic) ? 2 : 0) + (shaped ? 0 : 4);
    return m_fonts[index];
}

void TerminalScreen::capture(const TerminalEngine &engine, int scrollOffset)
{
    // Kept until the function returns, so the sizes, the cursor and all the lines are read under
    // the same hold.
    const TerminalEngine::Hold held = engine.hold();
    rows = engine.rows();
    columns = engine.columns();
    historyEnd = engine.historyEnd();
    top = historyEnd - scrollOffset;
    cursor = engine.cursor();
    cursorVisible = engine.cursorVisible();
    cursorShape = engine.cursorShape();
    reverseVideo = engine.reverseVideo();
    lines.resize(size_t(rows));
    for (int row = 0; row < rows; ++row) {
        TerminalLine &into = lines[size_t(row)];
        if (const TerminalLine *found = engine.lineAt(top + row)) {
            into = *found;
        } else {
            // The entry may still contain a line from an earlier capture, so a row the engine has
            // no line for must be emptied explicitly.
            into.cells.clear();
            into.extras.clear();
            into.plainFrom = UINT32_MAX;
        }
    }
}

void TerminalPainter::paint(QPainter *painter, const TerminalScreen &screen, const TerminalPalette &palette,
                            const TerminalSelection &selection, bool focused, QSizeF size) const
{
    const int rows = screen.rows;
    const int columns = screen.columns;
    const qint64 top = screen.top;
    const int scrollOffset = int(screen.historyEnd - screen.top);
    const bool screenReverse = screen.reverseVideo;
    // The palette's background may be translucent. Where it serves as a text colour, for inverse
    // cells and under a block cursor, the glyphs need it at full opacity to stay readable.
    const QColor opaqueBackground = [&palette] {
        QColor c = palette.background;
        c.setAlpha(255);
        return c;
    }();

    const QPoint cursor = screen.cursor;
    // The cursor's row counts from the top of the live screen, so scrolling back moves it down:
    // row 20 with an offset of 5 is drawn at row 25, and not at all once that reaches the row
    // count.
    const int cursorRow = cursor.y() + scrollOffset;
    const bool drawCursor = screen.cursorVisible && cursorRow < rows;

    if (palette.background.alpha() > 0)
        painter->fillRect(painter->hasClipping() ? painter->clipBoundingRect() : QRectF(QPointF(0, 0), size),
                          palette.background);

    // Only the rows inside the area being repainted.
    int firstRow = 0;
    int lastRow = rows - 1;
    if (painter->hasClipping()) {
        const QRectF clip = painter->clipBoundingRect();
        if (!clip.isEmpty()) {
            // With cells 20 high, a clip from 45 to 95 gives rows 2 to 5. Rounding outwards may
            // include a row too many but never misses one that is partly covered. An empty clip
            // leaves the full range.
            firstRow = std::clamp(int(clip.top() / m_cellHeight), 0, rows - 1);
            lastRow = std::clamp(int(std::ceil(clip.bottom() / m_cellHeight)), firstRow, rows - 1);
        }
    }

    TerminalLine blank;
    QString run;
    for (int row = firstRow; row <= lastRow; ++row) {
        const qint64 lineId = top + row;
        const TerminalLine *found = screen.line(lineId);
        const TerminalLine &line = found ? *found : blank;
        // A stored line can be shorter or longer than the screen is wide. Cells past its end get
        // no background or text of their own, though the cursor can still stand there.
        const int count = std::min<int>(columns, int(line.cells.size()));
        const qreal y = row * m_cellHeight;

        // Colours of each cell after inverse video and selection.
        auto colours = [&](int col, QColor *fg, QColor *bg, bool *paintBg) {
            const TerminalCell &cell = line.cells[size_t(col)];
            // The two flags cancel out: an inverse cell on a reversed screen shows in its normal
            // colours.
            bool inverse = ((cell.attrs & TerminalCell::Inverse) != 0) != screenReverse;
            QColor f = palette.resolve(cell.fg, true);
            QColor b = palette.resolve(cell.bg, false);
            bool explicitBg = !TerminalCell::isDefault(cell.bg);
            if (inverse) {
                const QColor swapped = f;
                f = TerminalCell::isDefault(cell.bg) ? opaqueBackground : b;
                b = swapped;
                explicitBg = true;
            }
            // Tested after the inversion so that the selection's background wins; the text keeps
            // the colour it had.
            if (selection.contains(lineId, col)) {
                b = palette.selection;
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
            // Cells with the default background are skipped, leaving the fill made at the start,
            // so a translucent background is not laid on twice.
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
                    // The run is drawn by a single call, so each cell must add exactly one
                    // character. Empty cells inside it therefore become spaces, and a cell of any
                    // width but 1 ends it.
                    if (next.ch >= 0x7f || next.combining || next.width != 1
                        || (next.attrs & (TerminalCell::Bold | TerminalCell::Italic)) != look)
                        break;
                    QColor f2, b2;
                    bool p2 = false;
                    colours(end, &f2, &b2, &p2);
                    // Only the text colour matters here, as the backgrounds are already painted: a
                    // run may cross from one background to another.
                    if (f2 != fg)
                        break;
                    run += next.ch == 0 ? QChar(u' ') : QChar(char16_t(next.ch));
                    ++end;
                }
            } else {
                char32_t first = cell.ch;
                run = QString::fromUcs4(&first, 1);
                if (cell.combining) {
                    // Combining characters join the base character in one string, so that shaping
                    // can place them on it.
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
                // setClipRect() replaces the clip of the area being repainted, which the rows
                // still to come need back. The box is widened by one unit on both sides for glyphs
                // that overhang slightly.
                painter->save();
                painter->setClipRect(box.adjusted(-1, 0, 1, 0));
                painter->drawText(box, Qt::AlignCenter, run);
                painter->restore();
            }
            // A wide character in the last column would otherwise step past the end of the line.
            col = std::min(end, count);
        }

        // Underlines and strike-through.
        for (int col = 0; col < count; ++col) {
            const TerminalCell &cell = line.cells[size_t(col)];
            // A pass over every cell, because the text loop skips blanks and underlined spaces
            // need their line too. A curly underline is drawn as a straight one; a double one adds
            // a second line two units below the first.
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
            // Beyond the stored cells a default cell stands in, and the cursor is still at least
            // one cell wide.
            const TerminalCell cell = col < count ? line.cells[size_t(col)] : TerminalCell{};
            const qreal x = col * m_cellWidth;
            const qreal w = std::max<int>(1, cell.width) * m_cellWidth;
            const QRectF box(x, y, w, m_cellHeight);
            if (!focused) {
                painter->setPen(QPen(palette.cursor, 1));
                painter->setBrush(Qt::NoBrush);
                // A pen of width 1 is centred on the outline, so the half-unit inset keeps the
                // frame within its own cell.
                painter->drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
            } else if (screen.cursorShape == TerminalEngine::CursorShape::Bar) {
                painter->fillRect(QRectF(x, y, 2, m_cellHeight), palette.cursor);
            } else if (screen.cursorShape == TerminalEngine::CursorShape::Underline) {
                painter->fillRect(QRectF(x, y + m_cellHeight - 2, w, 2), palette.cursor);
            } else {
                painter->fillRect(box, palette.cursor);
                // The block has just covered the character, so it is drawn again on top in the
                // background colour.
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
