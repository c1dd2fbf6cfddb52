/*
 * Places three points by fractions of the rectangle: 100 by 100 at the origin gives (0, 52), (38,
 * 92), (100, 10).
 */
#include "Attention/CheckShape.h"

namespace CheckShape {

QList<QPointF> points(const QRectF &r)
{
    const qreal w = r.width();
    const qreal h = r.height();
    return {QPointF(r.left(), r.center().y() + 0.02 * h),
            QPointF(r.left() + 0.38 * w, r.bottom() - 0.08 * h),
            QPointF(r.right(), r.top() + 0.1 * h)};
}

} // namespace CheckShape
