#pragma once

// How much of a page changed between two screenshots: both are reduced to
// a grid 320 pixels wide, compared pixel by pixel, and the changed pixels
// gathered into square cells that an overlay paints red over the newer
// picture. Pure and thread-safe: run it off the main thread.

#include <QColor>
#include <QImage>

#include <optional>

namespace PixelDiff {

struct Result
{
    QImage overlay;       // the after picture, changed cells painted red
    double fraction = 0;  // changed pixels / all pixels of the grid, 0 to 1
};

inline constexpr int gridWidth = 320;
// A pixel changed when its red, green and blue differences add up to more.
inline constexpr int threshold = 48;
inline constexpr double overlayOpacity = 0.38;
// The red of the overlay.
inline QColor overlayRed() { return QColor(0xFF, 0x3B, 0x30); }

// None when either picture is empty.
std::optional<Result> compare(const QImage &before, const QImage &after, int columns);

} // namespace PixelDiff
