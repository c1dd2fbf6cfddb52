#pragma once

class QImageReader;

// Pictures a page, an agent or a file supplies are decoded within a small
// budget. Raster decoders are bounded by their allocation limit; an SVG
// drawing costs whatever its author wants (a few kilobytes of nested <use>
// references render for minutes), so one is decoded only when it is small,
// shallow and has no reference to something that itself holds a reference.
// Compressed SVG (svgz) is never decoded. The picture decoder's child
// (PictureDecoder) checks this first; what passes and still draws for long
// (a path dashed in tiny steps) is cut by the child's limits.
namespace PictureBudget {

inline constexpr int kMaxSvgBytes = 1024 * 1024;
inline constexpr int kMaxSvgElements = 20000;
inline constexpr int kMaxSvgUses = 500;
inline constexpr int kMaxSvgDepth = 64;
// Elements drawn, each reference counting its target's elements again.
inline constexpr int kMaxSvgDrawn = 50000;

// Whether the picture the reader is about to decode fits the budget. Reads
// ahead on the reader's device without consuming it. Safe from any thread.
bool allows(QImageReader &reader);

} // namespace PictureBudget
