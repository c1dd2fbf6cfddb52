/*
 * Builds glyph outlines from a rectangle and cuts a path to a fraction of its length, which lets a
 * stroke appear bit by bit. The functions keep no state.
 */
#include "GlyphPaths.h"

#include "Attention/CheckShape.h"

#include <QLineF>
#include <QPolygonF>

namespace GlyphPaths {

QPainterPath check(const QRectF &r)
{
    // The one rule of the check's points, so the glyph draws what the
    // island's shape says.
    const QList<QPointF> points = CheckShape::points(r);
    QPainterPath path;
    path.moveTo(points.at(0));
    path.lineTo(points.at(1));
    path.lineTo(points.at(2));
    return path;
}

// Runs upwards, so trimming shows it growing from the bottom. In a 24 by 24 rectangle at the
// origin it goes from (12, 21) to (12, 9).
QPainterPath mergeMain(const QRectF &r)
{
    QPainterPath path;
    path.moveTo(r.center().x(), r.bottom() - 3);
    path.lineTo(r.center().x(), r.top() + 9);
    return path;
}

// Ends at the same point as mergeMain(), so the two must change together. The first control point
// sits straight above the start, so the curve leaves vertically.
QPainterPath mergeBranch(const QRectF &r)
{
    QPainterPath path;
    path.moveTo(r.right() - 5, r.bottom() - 3);
    path.cubicTo(QPointF(r.right() - 5, r.center().y()), QPointF(r.center().x() + 2, r.top() + 15),
                 QPointF(r.center().x(), r.top() + 9));
    return path;
}

QPainterPath trimmed(const QPainterPath &path, qreal fraction)
{
    if (fraction >= 1)
        return path;
    QPainterPath out;
    // Written as a negation so that a NaN fraction gives an empty path too.
    if (!(fraction > 0) || path.isEmpty())
        return out;
    // Flattens curves into short straight steps, whose lengths can be summed and cut.
    const QList<QPolygonF> lines = path.toSubpathPolygons();
    qreal total = 0;
    for (const QPolygonF &line : lines)
        for (qsizetype i = 1; i < line.size(); ++i)
            total += QLineF(line[i - 1], line[i]).length();
    // Length still to draw. With steps of 30 and 70 and a fraction of 0.5 it starts at 50; the
    // first step leaves 20, and the second is cut at 20/70 of its way.
    qreal left = total * fraction;
    for (const QPolygonF &line : lines) {
        if (line.isEmpty())
            continue;
        out.moveTo(line.first());
        for (qsizetype i = 1; i < line.size(); ++i) {
            const QLineF step(line[i - 1], line[i]);
            if (step.length() >= left) {
                // A step of no length would divide by zero, so its end point is taken.
                out.lineTo(step.length() > 0 ? step.pointAt(left / step.length()) : step.p2());
                return out;
            }
            out.lineTo(line[i]);
            left -= step.length();
        }
    }
    return out;
}

} // namespace GlyphPaths
