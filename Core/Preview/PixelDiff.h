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
// The grid's height follows the after picture's shape; a picture so tall
// and narrow that its grid would pass this many rows is no page screenshot
// and is not compared (its grid alone would take gigabytes).
inline constexpr int maxGridHeight = 32768;
// The red of the overlay.
inline QColor overlayRed() { return QColor(0xFF, 0x3B, 0x30); }

// The grid's height for an after picture of this size: 320 × height /
// width, truncated, at least 1 (a zero width counts as 1).
qint64 gridHeight(qint64 width, qint64 height);

// `columns` grid cells span the width (fewer than 1 counts as 1). None when
// either picture is empty or the after picture's grid would be taller than
// maxGridHeight.
std::optional<Result> compare(const QImage &before, const QImage &after, int columns);

} // namespace PixelDiff
