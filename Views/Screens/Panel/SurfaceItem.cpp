#include "SurfaceItem.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

SurfaceItem::SurfaceItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &SurfaceItem::changed, this, [this] { update(); });
}

#define SURFACE_SETTER(Name, Type, member)                                                         \
    void SurfaceItem::set##Name(Type value)                                                        \
    {                                                                                              \
        if (member == value)                                                                       \
            return;                                                                                \
        member = value;                                                                            \
        Q_EMIT changed();                                                                          \
    }

SURFACE_SETTER(FillColor, const QColor &, m_fill)
SURFACE_SETTER(StrokeColor, const QColor &, m_stroke)
SURFACE_SETTER(StrokeWidth, qreal, m_strokeWidth)
SURFACE_SETTER(ShadowColor, const QColor &, m_shadow)
SURFACE_SETTER(ShadowRadius, qreal, m_shadowRadius)
SURFACE_SETTER(ShadowOffsetY, qreal, m_shadowOffsetY)
SURFACE_SETTER(ShadowMargin, qreal, m_margin)

#undef SURFACE_SETTER

QRectF SurfaceItem::shapeRect() const
{
    return QRectF(0, 0, width(), height()).adjusted(m_margin, m_margin, -m_margin, -m_margin);
}

bool SurfaceItem::covers(qreal x, qreal y) const
{
    return shapeIn(shapeRect()).contains(QPointF(x, y));
}

void SurfaceItem::paint(QPainter *painter)
{
    const QRectF rect = shapeRect();
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = shapeIn(rect);

    // The shadow: the shape moved down, then rings of fading strokes
    // around it, so it falls off over `shadowRadius`.
    if (m_shadow.alpha() > 0 && m_shadowRadius > 0) {
        painter->save();
        painter->translate(0, m_shadowOffsetY);
        const int layers = std::clamp(int(m_shadowRadius / 2), 3, 12);
        // Where every ring overlaps (the shape and its edge) they add up to
        // about the shadow's own opacity.
        QColor ring = m_shadow;
        ring.setAlphaF(m_shadow.alphaF() * 0.6 / layers);
        for (int i = layers; i >= 1; --i) {
            QPen pen(ring, 2 * m_shadowRadius * i / layers);
            pen.setJoinStyle(Qt::RoundJoin);
            painter->strokePath(path, pen);
        }
        painter->restore();
    }

    painter->fillPath(path, m_fill.alpha() > 0 ? m_fill : QColor(Qt::transparent));
    if (m_strokeWidth > 0 && m_stroke.alpha() > 0) {
        // The whole line inside the shape's rectangle.
        const qreal half = m_strokeWidth / 2;
        QPen pen(m_stroke, m_strokeWidth);
        pen.setMiterLimit(10);
        painter->strokePath(shapeIn(rect.adjusted(half, half, -half, -half)), pen);
    }
}

QPainterPath GlassCapsule::shapeIn(const QRectF &rect) const
{
    QPainterPath path;
    const qreal r = std::min(rect.width(), rect.height()) / 2;
    path.addRoundedRect(rect, r, r);
    return path;
}
