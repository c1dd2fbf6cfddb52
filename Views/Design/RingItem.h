#pragma once

#include "Design/MotionItem.h"

#include <QColor>
#include <QtQml/qqmlregistration.h>

// A ring of 72 % of a circle whose colour fades in along the arc (a tapering
// tail), turning once every 1.6 s while `running` in steps of the shared
// clock; the turn begins again from angle 0 when the size changes.
class RingItem : public MotionItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
public:
    static constexpr double turnSeconds = 1.6;

    explicit RingItem(QQuickItem *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &c);
    // max(diameter / 22, 1.5)
    static qreal lineWidthFor(qreal diameter);
    // Degrees clockwise from 12 o'clock `seconds` into the turn.
    static double angleAt(double seconds);

Q_SIGNALS:
    void colorChanged();

protected:
    void paintFrame(QPainter *painter, double seconds) override;
    QRegion shape() const override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    QColor m_color = Qt::white;
};
