/*
 * Paints part of a ring, with from and to as fractions of a full turn. Zero is at twelve o'clock
 * and the arc runs clockwise, hence the 90 degree offset and the negative span.
 */
#include "ArcItem.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

ArcItem::ArcItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &ArcItem::changed, this, [this] { update(); });
}

void ArcItem::paint(QPainter *p)
{
    const qreal side = std::min(width(), height());
    const qreal span = std::clamp(m_to, 0.0, 1.0) - std::clamp(m_from, 0.0, 1.0);
    if (side <= 0 || span <= 0 || !std::isfinite(m_lineWidth) || m_lineWidth <= 0)
        return;
    // The pen straddles the box's edge, so half its width is kept free: side 100 with a line of 10
    // gives a box of 90.
    const qreal inset = m_lineWidth / 2;
    const QRectF box((width() - side) / 2 + inset, (height() - side) / 2 + inset, side - m_lineWidth,
                     side - m_lineWidth);
    QPen pen(m_color, m_lineWidth);
    pen.setCapStyle(m_roundCaps ? Qt::RoundCap : Qt::FlatCap);
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(pen);
    // A full turn is drawn as a closed ellipse, which has no ends to cap.
    if (span >= 1) {
        p->drawEllipse(box);
        return;
    }
    // Qt counts angles anticlockwise from three o'clock, in sixteenths of a degree.
    p->drawArc(box, int(std::lround((90 - m_from * 360) * 16)), int(std::lround(-span * 360 * 16)));
}
