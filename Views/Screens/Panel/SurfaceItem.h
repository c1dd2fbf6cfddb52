#pragma once

// A painted surface: a shape filled, outlined and casting a soft shadow,
// drawn with QPainter so it shows on every scene graph backend (the
// software one has no shader effects). The shape lies in the item's bounds
// less `shadowMargin` on every side, where the shadow falls.
//
// The drawing is kept as tiles: only the tiles that hold an edge keep an
// image; a tile of one opaque colour is a plain rectangle and an empty one
// is left out. A window-sized panel is mostly its fill (or, outlined only,
// mostly empty), so it holds a fraction of a whole image; a painted item
// would hold the whole, and twice over in the software scene graph.
//
// `GlassCapsule` is the rounded capsule of a toast; `NotchedPanel` (see
// NotchedPanelItem.h) the main panel with its bay.

#include <QColor>
#include <QPainterPath>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class SurfaceItem : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(QColor fillColor READ fillColor WRITE setFillColor NOTIFY changed)
    Q_PROPERTY(QColor strokeColor READ strokeColor WRITE setStrokeColor NOTIFY changed)
    Q_PROPERTY(qreal strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY changed)
    Q_PROPERTY(QColor shadowColor READ shadowColor WRITE setShadowColor NOTIFY changed)
    Q_PROPERTY(qreal shadowRadius READ shadowRadius WRITE setShadowRadius NOTIFY changed)
    Q_PROPERTY(qreal shadowOffsetY READ shadowOffsetY WRITE setShadowOffsetY NOTIFY changed)
    Q_PROPERTY(qreal shadowMargin READ shadowMargin WRITE setShadowMargin NOTIFY changed)

public:
    explicit SurfaceItem(QQuickItem *parent = nullptr);

    QColor fillColor() const { return m_fill; }
    void setFillColor(const QColor &value);
    QColor strokeColor() const { return m_stroke; }
    void setStrokeColor(const QColor &value);
    qreal strokeWidth() const { return m_strokeWidth; }
    void setStrokeWidth(qreal value);
    QColor shadowColor() const { return m_shadow; }
    void setShadowColor(const QColor &value);
    qreal shadowRadius() const { return m_shadowRadius; }
    void setShadowRadius(qreal value);
    qreal shadowOffsetY() const { return m_shadowOffsetY; }
    void setShadowOffsetY(qreal value);
    qreal shadowMargin() const { return m_margin; }
    void setShadowMargin(qreal value);

    // Whether a point of this item lies on the shape.
    Q_INVOKABLE bool covers(qreal x, qreal y) const;

    // Draws the surface in the item's coordinates.
    void paint(QPainter *painter);

Q_SIGNALS:
    void changed();

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

    // The shape in a rectangle.
    virtual QPainterPath shapeIn(const QRectF &rect) const = 0;
    QRectF shapeRect() const;

    // The whole surface is drawn again on the next frame.
    void redrawAll();
    // The shape changed above `bottom` (item coordinates) alone: only the
    // rows of tiles its shadow and stroke reach from there are drawn again.
    void redrawTop(qreal bottom);

private:
    QColor m_fill = Qt::white;
    QColor m_stroke = Qt::transparent;
    qreal m_strokeWidth = 0;
    QColor m_shadow = Qt::transparent;
    qreal m_shadowRadius = 0;
    qreal m_shadowOffsetY = 0;
    qreal m_margin = 0;
    bool m_redrawAll = true;
    qreal m_redrawBottom = 0;
    QSize m_drawnPixels;
    qreal m_drawnRatio = 0;
};

class GlassCapsule : public SurfaceItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    using SurfaceItem::SurfaceItem;

protected:
    QPainterPath shapeIn(const QRectF &rect) const override;
};
