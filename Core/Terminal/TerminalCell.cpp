/*
 * Turns a stored row back into text, joining each cell's first code point with any extras kept for
 * its column.
 */
#include "Terminal/TerminalCell.h"

std::u32string TerminalLine::extraFor(int column) const
{
    for (const auto &[col, chars] : extras) {
        if (col == column)
            return chars;
    }
    return {};
}

QString TerminalLine::text(int from, int to) const
{
    const int count = int(cells.size());
    // With 80 cells, the default -1 and 200 both become 80.
    if (to < 0 || to > count)
        to = count;
    if (from < 0)
        from = 0;
    QString out;
    out.reserve(to - from);
    for (int col = from; col < to; ++col) {
        const TerminalCell &cell = cells[size_t(col)];
        // The wide character was already added from the column before, so columns 0 to 2 can give
        // two characters.
        if (cell.width == 0)
            continue;
        if (cell.ch == 0) {
            out += QLatin1Char(' ');
            continue;
        }
        char32_t first = cell.ch;
        out += QString::fromUcs4(&first, 1);
        if (cell.combining) {
            const std::u32string more = extraFor(col);
            out += QString::fromUcs4(more.data(), qsizetype(more.size()));
        }
    }
    return out;
}
