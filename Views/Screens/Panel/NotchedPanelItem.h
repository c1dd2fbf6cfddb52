#pragma once

// The main panel's surface: the notched outline (its bay following
// `notch`) filled, stroked and shadowed. Filled white, without shadow, it
// is the mask the panel's content is clipped with.

#include "SurfaceItem.h"

#include <QSizeF>

class NotchedPanelItem : public SurfaceItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(NotchedPanel)
    Q_PROPERTY(QSizeF notch READ notch WRITE setNotch NOTIFY notchChanged)

public:
    using SurfaceItem::SurfaceItem;

    QSizeF notch() const { return m_notch; }
    void setNotch(QSizeF value);

Q_SIGNALS:
    void notchChanged();

protected:
    QPainterPath shapeIn(const QRectF &rect) const override;

private:
    QSizeF m_notch{300, 44};
};
