#include "NotchedPanelItem.h"

#include <algorithm>

void NotchedPanelItem::setNotch(QSizeF value)
{
    if (value == m_notch)
        return;
    // The bay is cut into the top edge: below its deepest point (and the
    // rounding of its corners) the panel is the same, so a moving notch
    // draws only the band at the top again.
    const qreal deepest = std::max(value.height(), m_notch.height()) + m_radii.notch + m_radii.shoulder;
    m_notch = value;
    Q_EMIT notchChanged();
    redrawTop(shadowMargin() + deepest);
}

void NotchedPanelItem::setRadius(qreal &member, qreal value)
{
    if (value == member)
        return;
    member = value;
    Q_EMIT radiiChanged();
    redrawAll();
}

QPainterPath NotchedPanelItem::shapeIn(const QRectF &rect) const
{
    return NotchShapes::panel(rect, m_notch, m_radii);
}
