#include "NotchedPanelItem.h"

void NotchedPanelItem::setNotch(QSizeF value)
{
    if (value == m_notch)
        return;
    m_notch = value;
    Q_EMIT notchChanged();
    update();
}

void NotchedPanelItem::setRadius(qreal &member, qreal value)
{
    if (value == member)
        return;
    member = value;
    Q_EMIT radiiChanged();
    update();
}

QPainterPath NotchedPanelItem::shapeIn(const QRectF &rect) const
{
    return NotchShapes::panel(rect, m_notch, m_radii);
}
