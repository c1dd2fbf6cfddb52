#pragma once

// The strokes of the drawn glyphs as items: `CheckShape` (the check mark)
// and `MergeShape` (one side of the merge), each stroked in its own bounds
// with round caps and joins and trimmed to the drawn fraction `trim`.

#include <QColor>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

class TrimmedShape : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(qreal trim READ trim WRITE setTrim NOTIFY changed)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(qreal lineWidth READ lineWidth WRITE setLineWidth NOTIFY changed)
    // The path lies in the bounds less this on every side; the stroke's
    // caps may reach into it.
    Q_PROPERTY(qreal inset READ inset WRITE setInset NOTIFY changed)

public:
    explicit TrimmedShape(QQuickItem *parent = nullptr);

    qreal trim() const { return m_trim; }
    void setTrim(qreal value);
    QColor color() const { return m_color; }
    void setColor(const QColor &value);
    qreal lineWidth() const { return m_lineWidth; }
    void setLineWidth(qreal value);
    qreal inset() const { return m_inset; }
    void setInset(qreal value);

    void paint(QPainter *painter) override;
    virtual QPainterPath path(const QRectF &rect) const = 0;

Q_SIGNALS:
    void changed();

private:
    qreal m_trim = 1;
    QColor m_color = Qt::black;
    qreal m_lineWidth = 2;
    qreal m_inset = 0;
};

class CheckShape : public TrimmedShape
{
    Q_OBJECT
    QML_ELEMENT

public:
    using TrimmedShape::TrimmedShape;
    QPainterPath path(const QRectF &rect) const override;
};

class MergeShape : public TrimmedShape
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Side side READ side WRITE setSide NOTIFY sideChanged)

public:
    enum Side { Main, Branch };
    Q_ENUM(Side)

    using TrimmedShape::TrimmedShape;
    Side side() const { return m_side; }
    void setSide(Side value);
    QPainterPath path(const QRectF &rect) const override;

Q_SIGNALS:
    void sideChanged();

private:
    Side m_side = Main;
};
