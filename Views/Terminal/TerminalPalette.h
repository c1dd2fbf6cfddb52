#pragma once

#include <QColor>
#include <QList>

// The colours a terminal is drawn with. The background may be transparent so
// the window's own material shows through; cells with an explicit background
// colour are always painted.
struct TerminalPalette {
    QColor foreground;
    QColor background;
    QColor cursor;
    QColor selection;
    QList<QColor> ansi; // the 16 base colours

    static TerminalPalette dark();
    static TerminalPalette light();

    // Colour of a packed cell colour (see TerminalCell); `foreground` picks
    // which default applies.
    QColor resolve(uint32_t packed, bool foreground) const;
};
