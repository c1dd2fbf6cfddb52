#pragma once

// The check mark a finished task's glyph strokes, and the two sides of the
// merge glyph.

#include <QList>
#include <QPointF>
#include <QRectF>

namespace CheckShape {

// The open three-point line of the check, scaled to the rectangle (y grows
// downward).
QList<QPointF> points(const QRectF &r);

} // namespace CheckShape

namespace MergeShape {

enum class Side { main, branch };

} // namespace MergeShape
