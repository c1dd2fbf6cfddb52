#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// One character cell of the terminal, compact enough to keep thousands of
// history lines. Colours are packed: the top byte says what kind of colour it
// is, the low three bytes hold a palette index or 0xRRGGBB.
struct TerminalCell {
    enum Attr : uint16_t {
        Bold = 1 << 0,
        Italic = 1 << 1,
        Underline = 1 << 2,
        DoubleUnderline = 1 << 3,
        CurlyUnderline = 1 << 4,
        Inverse = 1 << 5,
        Strike = 1 << 6,
        Blink = 1 << 7,
    };

    static constexpr uint32_t DefaultColor = 0;
    static constexpr uint32_t IndexedKind = 1u << 24;
    static constexpr uint32_t RgbKind = 2u << 24;

    static uint32_t indexed(uint8_t index) { return IndexedKind | index; }
    static uint32_t rgb(uint8_t r, uint8_t g, uint8_t b)
    {
        return RgbKind | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
    }
    static bool isDefault(uint32_t c) { return (c & 0xff000000u) == 0; }
    static bool isIndexed(uint32_t c) { return (c & 0xff000000u) == IndexedKind; }
    static bool isRgb(uint32_t c) { return (c & 0xff000000u) == RgbKind; }

    char32_t ch = 0;       // first code point; 0 = blank
    uint32_t fg = DefaultColor;
    uint32_t bg = DefaultColor;
    uint16_t attrs = 0;
    uint8_t width = 1;     // 2 for a wide character, 0 for the cell it covers
    uint8_t combining = 0; // 1 when the line holds extra code points for it

    bool operator==(const TerminalCell &) const = default;
};

// One row of cells, from the screen or from the history.
struct TerminalLine {
    std::vector<TerminalCell> cells;
    // Extra code points (combining marks, variation selectors, joiners) of
    // the cells whose `combining` flag is set, by column.
    std::vector<std::pair<int, std::u32string>> extras;
    // Every cell from this column on is a plain blank (TerminalCell{}); at
    // or past the line's length when nothing is known. A row that held a
    // short line is then blanked, and packed into the history, without
    // going over every column of a wide screen: a flood of short lines
    // (`seq`, logs) does that for each line.
    uint32_t plainFrom = UINT32_MAX;

    std::u32string extraFor(int column) const;
    // The characters of columns [from, to) as text, wide characters once,
    // blanks as spaces, trailing blanks kept.
    QString text(int from = 0, int to = -1) const;
};
