#pragma once

// The paths of the small drawn glyphs (the check of a finished task, the two
// lines of a merge), each in the rectangle it is drawn in with y growing
// downwards, and the part of a path drawn so far.

#include <QPainterPath>
#include <QRectF>

namespace GlyphPaths {

// Two straight strokes: from the middle of the left edge (0.52 of the
// height) down to 0.38 of the width near the bottom (0.92 of the height),
// then up to the top right corner (0.10 of the height).
QPainterPath check(const QRectF &rect);

// The main line of a merge: straight up the middle, from 3 above the bottom
// to 9 below the top.
QPainterPath mergeMain(const QRectF &rect);

// The branch: from 5 in from the right, 3 above the bottom, curving into
// the main line where it ends (mid x, 9 below the top).
QPainterPath mergeBranch(const QRectF &rect);

// The first `fraction` (0..1) of the path's length, as a polyline; the
// whole path at 1 or more, nothing at 0 or less.
QPainterPath trimmed(const QPainterPath &path, qreal fraction);

} // namespace GlyphPaths
