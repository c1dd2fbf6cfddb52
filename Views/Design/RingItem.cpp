#include "Design/RingItem.h"

#include <QConicalGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

RingItem::RingItem(QQuickItem *parent) : MotionItem(parent) {}

void RingItem::setColor(const QColor &c)
{
    if (c == m_color)
        return;
    m_color = c;
    Q_EMIT colorChanged();
    repaint();
}

qreal RingItem::lineWidthFor(qreal diameter) { return std::max<qreal>(diameter / 22.0, 1.5); }

double RingItem::angleAt(double seconds)
{
    const double turns = seconds / turnSeconds;
    return 360.0 * (turns - std::floor(turns));
}

void RingItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    MotionItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        restart();
}

QRegion RingItem::shape() const
{
    // The ring's line, not the disc inside it, where the scene draws the
    // avatar or mark the ring goes around.
    const qreal d = std::min(width(), height());
    const qreal line = lineWidthFor(d) + 2;
    const QRect outer = QRectF((width() - d) / 2 - 1, (height() - d) / 2 - 1, d + 2, d + 2).toAlignedRect();
    const QRect inner = QRectF((width() - d) / 2 + line, (height() - d) / 2 + line, d - 2 * line, d - 2 * line)
                            .toRect();
    return QRegion(outer, QRegion::Ellipse).subtracted(inner.isValid() ? QRegion(inner, QRegion::Ellipse) : QRegion());
}

void RingItem::paintFrame(QPainter *painter, double seconds)
{
    const qreal d = std::min(width(), height());
    if (d <= 0)
        return;
    const qreal line = lineWidthFor(d);
    const QPointF centre(width() / 2, height() / 2);
    painter->save();
    if (running()) {
        painter->translate(centre);
        painter->rotate(angleAt(seconds));
        painter->translate(-centre);
    }
    const QRectF box((width() - d) / 2 + line / 2, (height() - d) / 2 + line / 2, d - line, d - line);
    // The arc starts at 12 o'clock and runs clockwise over 72 % of the
    // circle; the colour goes from transparent at its start to full at its
    // head.
    QConicalGradient gradient(box.center(), 90);
    QColor clear = m_color;
    clear.setAlphaF(0);
    gradient.setColorAt(0.0, m_color);
    gradient.setColorAt(0.28, m_color);
    gradient.setColorAt(0.999, clear);
    QPen pen(QBrush(gradient), line, Qt::SolidLine, Qt::RoundCap);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(pen);
    // Qt angles are counter-clockwise in 1/16 degree from 3 o'clock.
    painter->drawArc(box, 90 * 16, -int(0.72 * 360 * 16));
    painter->restore();
}
