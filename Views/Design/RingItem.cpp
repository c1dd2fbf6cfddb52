#include "Design/RingItem.h"

#include <QConicalGradient>
#include <QPainter>

#include <algorithm>

RingItem::RingItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void RingItem::setColor(const QColor &c)
{
    if (c == m_color)
        return;
    m_color = c;
    Q_EMIT colorChanged();
    update();
}

qreal RingItem::lineWidthFor(qreal diameter) { return std::max<qreal>(diameter / 22.0, 1.5); }

void RingItem::paint(QPainter *painter)
{
    const qreal d = std::min(width(), height());
    if (d <= 0)
        return;
    const qreal line = lineWidthFor(d);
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
}
