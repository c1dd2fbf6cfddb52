/*
 * Turns text into a grid of lit and unlit dots from a fixed table of seven-row glyphs. layout
 * looks up each character, adds up the glyph widths with one blank column between neighbours, and
 * copies the lit cells into one row-major list. supports tells beforehand whether the table covers
 * the whole text, since layout drops unknown characters without a sign.
 */
#include "Design/DotFont.h"

#include <QHash>
#include <QStringList>

namespace DotFont {

namespace {

// Built on first use and not changed afterwards, which lets layout keep pointers into it. A glyph
// needs exactly seven rows of equal length, because layout takes the width from the first row and
// indexes the others by it.
const QHash<QChar, QStringList> &glyphs()
{
    static const QHash<QChar, QStringList> g = {
        {u'0', {"01110", "10001", "10011", "10101", "11001", "10001", "01110"}},
        {u'1', {"00100", "01100", "00100", "00100", "00100", "00100", "01110"}},
        {u'2', {"01110", "10001", "00001", "00010", "00100", "01000", "11111"}},
        {u'3', {"11111", "00010", "00100", "00010", "00001", "10001", "01110"}},
        {u'4', {"00010", "00110", "01010", "10010", "11111", "00010", "00010"}},
        {u'5', {"11111", "10000", "11110", "00001", "00001", "10001", "01110"}},
        {u'6', {"00110", "01000", "10000", "11110", "10001", "10001", "01110"}},
        {u'7', {"11111", "00001", "00010", "00100", "01000", "01000", "01000"}},
        {u'8', {"01110", "10001", "10001", "01110", "10001", "10001", "01110"}},
        {u'9', {"01110", "10001", "10001", "01111", "00001", "00010", "01100"}},
        {u':', {"0", "0", "1", "0", "1", "0", "0"}},
        {u'.', {"0", "0", "0", "0", "0", "0", "1"}},
        {u',', {"00", "00", "00", "00", "00", "01", "10"}},
        {u'%', {"11000", "11001", "00010", "00100", "01000", "10011", "00011"}},
        {u'k', {"1000", "1000", "1001", "1010", "1100", "1010", "1001"}},
        {u'M', {"10001", "11011", "10101", "10101", "10001", "10001", "10001"}},
        {u'$', {"00100", "01111", "10100", "01110", "00101", "11110", "00100"}},
        {u'-', {"000", "000", "000", "111", "000", "000", "000"}},
        {u' ', {"00", "00", "00", "00", "00", "00", "00"}},
    };
    return g;
}

} // namespace

bool supports(const QString &text)
{
    // Without this check the loop would pass an empty text as supported.
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (!glyphs().contains(c))
            return false;
    return true;
}

Layout layout(const QString &text)
{
    QList<const QStringList *> found;
    for (const QChar c : text) {
        // An unknown character takes no column and leaves no gap, so "1x2" is laid out like "12".
        const auto it = glyphs().constFind(c);
        if (it != glyphs().cend())
            found << &it.value();
    }
    Layout out;
    // Returning here keeps the separator count below from making the width -1.
    if (found.isEmpty())
        return out;
    for (const QStringList *g : found)
        out.cols += int(g->first().size());
    // One blank column goes between glyphs and none at the ends: "1:0" is 5 + 1 + 5 wide plus 2
    // gaps, 13 columns and 91 cells.
    out.cols += int(found.size()) - 1;
    out.lit = QList<bool>(out.cols * 7, false);
    int x = 0;
    for (const QStringList *g : found) {
        const int width = int(g->first().size());
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < width; ++c)
                if (g->at(r).at(c) == u'1')
                    out.lit[r * out.cols + x + c] = true;
        // Steps over the glyph and its gap. In "1:0" the colon starts at x = 6, so its upper dot
        // in row 2 is cell 2 * 13 + 6 = 32.
        x += width + 1;
    }
    return out;
}

} // namespace DotFont
