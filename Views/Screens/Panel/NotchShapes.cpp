/*
 * Builds the painter paths of a panel with a bay cut into its top edge, and of that bay's edge
 * alone. Both paths start from measure, which clamps the requested notch and radii to the
 * rectangle, and both draw the bay with bayEdge, so the same rectangle, notch and radii give the
 * same curve. Rounded corners go through tangentArc, which continues from the path's current
 * point; the order of the calls is therefore part of the shape.
 */
#include "NotchShapes.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace NotchShapes {

namespace {

// At least 0, a value that is not a number counting as 0. Applied to the
// clamped value, so a notch of infinite width still takes all the room.
qreal atLeastZero(qreal v)
{
    return std::isnan(v) || v < 0 ? 0 : v;
}

// The path must already stand at (left - run, top), where both callers bring it with a lineTo; it
// ends at (right + run, top). The control points make the shoulder leave the top edge level and
// meet the bay's side upright, so neither join shows a kink.
void bayEdge(QPainterPath &path, const Bay &bay, qreal top)
{
    const qreal s = bay.shoulder;
    const qreal f = bay.run;
    path.cubicTo(QPointF(bay.left - 0.3 * f, top), QPointF(bay.left, top + 0.3 * s),
                 QPointF(bay.left, top + s));
    path.lineTo(bay.left, bay.bottom - bay.radius);
    tangentArc(path, QPointF(bay.left, bay.bottom), QPointF(bay.left + bay.radius, bay.bottom), bay.radius);
    path.lineTo(bay.right - bay.radius, bay.bottom);
    tangentArc(path, QPointF(bay.right, bay.bottom), QPointF(bay.right, bay.bottom - bay.radius), bay.radius);
    path.lineTo(bay.right, top + s);
    path.cubicTo(QPointF(bay.right, top + 0.3 * s), QPointF(bay.right + 0.3 * f, top),
                 QPointF(bay.right + f, top));
}

} // namespace

// For example, a 600 x 400 rectangle at the origin with a 200 x 32 notch and the default radii
// gives corner 18, shoulder 9, radius 18, left 200, right 400, bottom 32 and run 13.5.
Bay measure(const QRectF &rect, QSizeF notch, const Radii &radii)
{
    const qreal w = rect.width();
    const qreal h = rect.height();
    Bay bay;
    bay.corner = std::min({radii.corner, h / 2, w / 2});
    // std::min(a, b) gives a when either is not a number, like the rule's
    // own min: a notch of no number stays no number here and then counts 0.
    bay.width = atLeastZero(std::min(notch.width(), w - 2 * bay.corner - 2 * radii.notch - 40));
    bay.depth = atLeastZero(std::min(notch.height(), h - bay.corner - 40));
    bay.shoulder = std::max<qreal>(0.1, std::min({radii.shoulder, bay.depth / 2, bay.width / 4}));
    // The radius gets the depth the shoulder leaves, so the two curves don't overlap on the side:
    // at depth 20 and default radii, shoulder 9 leaves 11. The floor of 0.1 keeps it positive when
    // the bay has no depth.
    bay.radius = std::max<qreal>(0.1, std::min({radii.notch, bay.depth - bay.shoulder, bay.width / 2}));
    const qreal mid = rect.center().x();
    bay.left = mid - bay.width / 2;
    bay.right = mid + bay.width / 2;
    bay.bottom = rect.top() + bay.depth;
    bay.run = 1.5 * bay.shoulder;
    return bay;
}

void tangentArc(QPainterPath &path, QPointF corner, QPointF towards, qreal radius)
{
    const QPointF from = path.currentPosition();
    const QLineF in(corner, from);
    const QLineF out(corner, towards);
    // A leg without length has no direction, and the divisions below would be by zero; the corner
    // stays sharp.
    if (in.length() <= 0 || out.length() <= 0 || radius <= 0) {
        path.lineTo(corner);
        return;
    }
    const QPointF u1 = (from - corner) / in.length();
    const QPointF u2 = (towards - corner) / out.length();
    // Rounding can carry the dot product just past 1 or -1, where acos gives no number.
    const qreal cosTheta = std::clamp(u1.x() * u2.x() + u1.y() * u2.y(), -1.0, 1.0);
    const qreal theta = std::acos(cosTheta); // angle between the two legs
    if (theta < 1e-9 || std::abs(M_PI - theta) < 1e-9) {
        path.lineTo(corner);
        return;
    }
    // Distance from the corner to each touching point: equal to the radius at a right angle,
    // longer at a sharper one. It isn't limited to the legs, so callers must pass a radius that
    // fits.
    const qreal reach = radius / std::tan(theta / 2);
    const QPointF t1 = corner + u1 * reach;
    const QPointF t2 = corner + u2 * reach;
    path.lineTo(t1);
    // A circular arc of sweep (pi - theta) as one cubic.
    const qreal sweep = M_PI - theta;
    // At a right angle with radius 18, k is about 9.94. u1 and u2 point away from the corner, so
    // subtracting them moves the control points towards it.
    const qreal k = 4.0 / 3.0 * std::tan(sweep / 4) * radius;
    path.cubicTo(t1 - u1 * k, t2 - u2 * k, t2);
}

QPainterPath panel(const QRectF &rect, QSizeF notch, const Radii &radii)
{
    const Bay bay = measure(rect, notch, radii);
    const qreal c = bay.corner;
    QPainterPath path;
    // Starts below the top left corner and runs clockwise, giving the first arc its incoming leg.
    path.moveTo(rect.left(), rect.top() + c);
    tangentArc(path, rect.topLeft(), QPointF(rect.left() + c, rect.top()), c);
    if (bay.drawn()) {
        path.lineTo(bay.left - bay.run, rect.top());
        bayEdge(path, bay, rect.top());
    }
    path.lineTo(rect.right() - c, rect.top());
    tangentArc(path, rect.topRight(), QPointF(rect.right(), rect.top() + c), c);
    path.lineTo(rect.right(), rect.bottom() - c);
    tangentArc(path, rect.bottomRight(), QPointF(rect.right() - c, rect.bottom()), c);
    path.lineTo(rect.left() + c, rect.bottom());
    tangentArc(path, rect.bottomLeft(), QPointF(rect.left(), rect.bottom() - c), c);
    // Draws the left side, from the end of the last arc up to the start.
    path.closeSubpath();
    return path;
}

QPainterPath outline(const QRectF &given, QSizeF notch, std::optional<QSizeF> panelSize,
                     const Radii &radii)
{
    QRectF rect = given;
    if (panelSize)
        rect = QRectF(given.center().x() - panelSize->width() / 2, given.top(), panelSize->width(),
                      panelSize->height());
    // The bay is measured in the replaced rectangle, since a narrower panel may clamp it further.
    const Bay bay = measure(rect, notch, radii);
    QPainterPath path;
    if (!bay.drawn())
        return path;
    path.moveTo(bay.left - bay.run - 18, rect.top());
    path.lineTo(bay.left - bay.run, rect.top());
    bayEdge(path, bay, rect.top());
    path.lineTo(bay.right + bay.run + 18, rect.top());
    return path;
}

QSizeF glowFrame(QSizeF notch, QSizeF panelSize)
{
    // A 200 x 32 notch gives 292 x 42 in a panel 600 wide, and 250 x 42 in one 250 wide.
    return {std::min(notch.width() + 68 + 24, panelSize.width()), notch.height() + 10};
}

} // namespace NotchShapes

QString NotchGlowMode::name() const
{
    switch (kind) {
    case Kind::working: return QStringLiteral("working");
    case Kind::done: return QStringLiteral("done");
    case Kind::none: return QStringLiteral("none");
    case Kind::attention: return QStringLiteral("attention");
    }
    // Reached only by a value outside the enum, as the cases cover each Kind.
    return QStringLiteral("none");
}
