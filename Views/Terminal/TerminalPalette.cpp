/*
 * Builds the two colour sets and turns a cell's packed colour into a QColor. Default and direct
 * RGB values are picked out first; what remains is an index in the low byte, looked up in the base
 * colours or worked out for the cube and the greys.
 */
#include "Terminal/TerminalPalette.h"

#include "Terminal/TerminalCell.h"

namespace {

QList<QColor> hexList(std::initializer_list<const char *> names)
{
    QList<QColor> out;
    for (const char *name : names)
        out << QColor(QLatin1String(name));
    return out;
}

} // namespace

TerminalPalette TerminalPalette::dark()
{
    TerminalPalette p;
    p.foreground = QColor::fromRgbF(230 / 255.0f, 230 / 255.0f, 234 / 255.0f, 1.0f);
    // With alpha 0, TerminalRowsNode adds no rectangle below the last row.
    p.background = QColor::fromRgbF(0.07f, 0.07f, 0.07f, 0.0f);
    p.cursor = QColor(0xe6, 0xe6, 0xea);
    p.selection = QColor(0x4a, 0x6f, 0xa5, 0xb0);
    p.ansi = hexList({"#1d1f21", "#e5534b", "#57ab5a", "#c69026", "#539bf5", "#b083f0", "#39c5cf", "#d0d7de",
                      "#636e7b", "#ff7b72", "#7ee787", "#e3b341", "#79c0ff", "#d2a8ff", "#56d4dd", "#ffffff"});
    return p;
}

TerminalPalette TerminalPalette::light()
{
    TerminalPalette p;
    p.foreground = QColor::fromRgbF(28 / 255.0f, 28 / 255.0f, 30 / 255.0f, 1.0f);
    p.background = QColor::fromRgbF(0.97f, 0.97f, 0.97f, 0.0f);
    p.cursor = QColor(0x1c, 0x1c, 0x1e);
    p.selection = QColor(0x99, 0xc2, 0xff, 0xb0);
    p.ansi = hexList({"#24292f", "#cf222e", "#116329", "#9a6700", "#0969da", "#8250df", "#1b7c83", "#6e7781",
                      "#57606a", "#a40e26", "#1a7f37", "#7d4e00", "#218bff", "#a475f9", "#3192aa", "#8c959f"});
    return p;
}

QColor TerminalPalette::resolve(uint32_t packed, bool isForeground) const
{
    if (TerminalCell::isDefault(packed))
        return isForeground ? foreground : background;
    // Red sits in the high byte of the low 24 bits: 0xff8000 gives 255, 128, 0.
    if (TerminalCell::isRgb(packed))
        return QColor((packed >> 16) & 0xff, (packed >> 8) & 0xff, packed & 0xff);
    const int index = int(packed & 0xff);
    // A list with fewer than 16 colours falls back to the foreground.
    if (index < 16)
        return index < ansi.size() ? ansi.at(index) : foreground;
    if (index < 232) {
        // The 6x6x6 colour cube of xterm.
        static constexpr int levels[6] = {0, 95, 135, 175, 215, 255};
        // Index 110 gives i = 94, so levels 2, 3 and 4: the colour 135, 175, 215.
        const int i = index - 16;
        return QColor(levels[i / 36], levels[(i / 6) % 6], levels[i % 6]);
    }
    // Indexes 232 to 255 run from 8 to 238 in steps of 10.
    const int grey = 8 + (index - 232) * 10;
    return QColor(grey, grey, grey);
}
