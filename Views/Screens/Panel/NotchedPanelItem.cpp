#include "NotchedPanelItem.h"

#include "NotchShapes.h"

void NotchedPanelItem::setNotch(QSizeF value)
{
    if (value == m_notch)
        return;
    m_notch = value;
    Q_EMIT notchChanged();
    update();
}

QPainterPath NotchedPanelItem::shapeIn(const QRectF &rect) const
{
    return NotchShapes::panel(rect, m_notch);
}
