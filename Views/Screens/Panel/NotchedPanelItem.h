#pragma once

// The main panel's surface: the notched outline (its bay following
// `notch`) filled, stroked and shadowed. Filled white, without shadow, it
// is the mask the panel's content is clipped with. Its users animate the
// notch themselves; a change of a radius redraws at once.

#include "NotchShapes.h"
#include "SurfaceItem.h"

#include <QSizeF>

class NotchedPanelItem : public SurfaceItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(NotchedPanel)
    Q_PROPERTY(QSizeF notch READ notch WRITE setNotch NOTIFY notchChanged)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY radiiChanged)
    Q_PROPERTY(qreal notchRadius READ notchRadius WRITE setNotchRadius NOTIFY radiiChanged)
    Q_PROPERTY(qreal shoulderRadius READ shoulderRadius WRITE setShoulderRadius NOTIFY radiiChanged)

public:
    using SurfaceItem::SurfaceItem;

    QSizeF notch() const { return m_notch; }
    void setNotch(QSizeF value);
    qreal cornerRadius() const { return m_radii.corner; }
    void setCornerRadius(qreal value) { setRadius(m_radii.corner, value); }
    qreal notchRadius() const { return m_radii.notch; }
    void setNotchRadius(qreal value) { setRadius(m_radii.notch, value); }
    qreal shoulderRadius() const { return m_radii.shoulder; }
    void setShoulderRadius(qreal value) { setRadius(m_radii.shoulder, value); }

Q_SIGNALS:
    void notchChanged();
    void radiiChanged();

protected:
    QPainterPath shapeIn(const QRectF &rect) const override;

private:
    void setRadius(qreal &member, qreal value);

    QSizeF m_notch{300, 44};
    NotchShapes::Radii m_radii; // 18, 18, 9: the panel, its mask and the glow line up
};
