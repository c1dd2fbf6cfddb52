#pragma once

#include <QColor>
#include <QQuickPaintedItem>

// A stroked part of a circle inside the item's square, from `from` to `to`
// (shares of the circle, clockwise from the top), the stroke kept inside.
class ArcItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QColor color MEMBER m_color NOTIFY changed)
    Q_PROPERTY(qreal lineWidth MEMBER m_lineWidth NOTIFY changed)
    Q_PROPERTY(qreal from MEMBER m_from NOTIFY changed)
    Q_PROPERTY(qreal to MEMBER m_to NOTIFY changed)
    Q_PROPERTY(bool roundCaps MEMBER m_roundCaps NOTIFY changed)

public:
    explicit ArcItem(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;

Q_SIGNALS:
    void changed();

private:
    QColor m_color = Qt::black;
    qreal m_lineWidth = 2;
    qreal m_from = 0;
    qreal m_to = 1;
    bool m_roundCaps = false;
};
