#include "SurfaceItem.h"

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRectangleNode>

#include <algorithm>
#include <cmath>

namespace {

// The side of a tile, in pixels.
constexpr int kTile = 64;

enum class TileKind { empty, solid, mixed };

// Whether a tile of `image` is all transparent, all one opaque colour
// (then `color` is it) or anything else.
TileKind kindOf(const QImage &image, const QRect &tile, QRgb &color)
{
    const QRgb first = reinterpret_cast<const QRgb *>(image.constScanLine(tile.top()))[tile.left()];
    if (first != 0 && qAlpha(first) != 255)
        return TileKind::mixed;
    for (int y = tile.top(); y <= tile.bottom(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = tile.left(); x <= tile.right(); ++x) {
            if (line[x] != first)
                return TileKind::mixed;
        }
    }
    color = first;
    return first == 0 ? TileKind::empty : TileKind::solid;
}

} // namespace

SurfaceItem::SurfaceItem(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
    setAntialiasing(true);
    connect(this, &SurfaceItem::changed, this, &SurfaceItem::redrawAll);
}

void SurfaceItem::redrawAll()
{
    m_redrawAll = true;
    update();
}

void SurfaceItem::redrawTop(qreal bottom)
{
    m_redrawBottom = std::max(m_redrawBottom, bottom);
    update();
}

void SurfaceItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        redrawAll();
}

QSGNode *SurfaceItem::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    QQuickWindow *win = window();
    const qreal ratio = win ? win->effectiveDevicePixelRatio() : 1.0;
    const QSize pixels(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
    // Only a band at the top changed (a notch that moves): the rows of
    // tiles below it are kept. Everything the band's edge can reach, the
    // shadow and the stroke included, is in the band.
    int rows = (pixels.height() + kTile - 1) / kTile;
    if (oldNode && !m_redrawAll && pixels == m_drawnPixels && ratio == m_drawnRatio
        && oldNode->childCount() == rows) {
        const qreal reach = m_redrawBottom + m_shadowRadius + std::abs(m_shadowOffsetY) + m_strokeWidth + 2;
        rows = std::min(rows, int(std::ceil(reach * ratio / kTile)));
    } else {
        delete oldNode;
        oldNode = nullptr;
    }
    m_redrawAll = false;
    m_redrawBottom = 0;
    m_drawnPixels = pixels;
    m_drawnRatio = ratio;
    if (!win || pixels.isEmpty()) {
        delete oldNode;
        return nullptr;
    }
    if (oldNode && rows <= 0)
        return oldNode;
    // The surface (or its band) is drawn once, then kept only where it is
    // not plain.
    const int drawnHeight = std::min(pixels.height(), rows * kTile);
    QImage image(QSize(pixels.width(), drawnHeight), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(ratio);
    {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        paint(&painter);
    }
    const auto logical = [ratio](const QRect &r) {
        return QRectF(r.x() / ratio, r.y() / ratio, r.width() / ratio, r.height() / ratio);
    };
    // One node per row of tiles, so a band can be replaced alone. The kept
    // rows move to a new root: rows added under a root already in the
    // scene would be drawn even where the item is hidden (a mask that is
    // only a layer's source).
    auto *root = new QSGNode;
    for (int y = 0; y < drawnHeight; y += kTile) {
        auto *line = new QSGNode;
        // A run of tiles of the same opaque colour along the row is one
        // rectangle.
        QRect run;
        QRgb runColor = 0;
        const auto endRun = [&] {
            if (run.isNull())
                return;
            QSGRectangleNode *rect = win->createRectangleNode();
            rect->setRect(logical(run));
            rect->setColor(QColor::fromRgb(runColor));
            line->appendChildNode(rect);
            run = QRect();
        };
        for (int x = 0; x < pixels.width(); x += kTile) {
            const QRect tile(x, y, std::min(kTile, pixels.width() - x), std::min(kTile, pixels.height() - y));
            QRgb color = 0;
            const TileKind kind = kindOf(image, tile, color);
            if (kind == TileKind::solid && (run.isNull() || color == runColor)) {
                run = run.isNull() ? tile : run.united(tile);
                runColor = color;
                continue;
            }
            endRun();
            if (kind == TileKind::solid) {
                run = tile;
                runColor = color;
                continue;
            }
            if (kind == TileKind::empty)
                continue;
            QImage part = image.copy(tile);
            part.setDevicePixelRatio(1.0);
            QSGImageNode *node = win->createImageNode();
            node->setTexture(win->createTextureFromImage(part));
            node->setOwnsTexture(true);
            node->setFiltering(QSGTexture::Nearest);
            node->setRect(logical(tile));
            line->appendChildNode(node);
        }
        endRun();
        root->appendChildNode(line);
    }
    if (oldNode) {
        // The rows below the band, as they were.
        while (oldNode->childCount() > rows) {
            QSGNode *kept = oldNode->childAtIndex(rows);
            oldNode->removeChildNode(kept);
            root->appendChildNode(kept);
        }
        delete oldNode;
    }
    return root;
}

#define SURFACE_SETTER(Name, Type, member)                                                         \
    void SurfaceItem::set##Name(Type value)                                                        \
    {                                                                                              \
        if (member == value)                                                                       \
            return;                                                                                \
        member = value;                                                                            \
        Q_EMIT changed();                                                                          \
    }

SURFACE_SETTER(FillColor, const QColor &, m_fill)
SURFACE_SETTER(StrokeColor, const QColor &, m_stroke)
SURFACE_SETTER(StrokeWidth, qreal, m_strokeWidth)
SURFACE_SETTER(ShadowColor, const QColor &, m_shadow)
SURFACE_SETTER(ShadowRadius, qreal, m_shadowRadius)
SURFACE_SETTER(ShadowOffsetY, qreal, m_shadowOffsetY)
SURFACE_SETTER(ShadowMargin, qreal, m_margin)

#undef SURFACE_SETTER

QRectF SurfaceItem::shapeRect() const
{
    return QRectF(0, 0, width(), height()).adjusted(m_margin, m_margin, -m_margin, -m_margin);
}

bool SurfaceItem::covers(qreal x, qreal y) const
{
    return shapeIn(shapeRect()).contains(QPointF(x, y));
}

void SurfaceItem::paint(QPainter *painter)
{
    const QRectF rect = shapeRect();
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = shapeIn(rect);

    // The shadow: the shape moved down, then rings of fading strokes
    // around it, so it falls off over `shadowRadius`.
    if (m_shadow.alpha() > 0 && m_shadowRadius > 0) {
        painter->save();
        painter->translate(0, m_shadowOffsetY);
        const int layers = std::clamp(int(m_shadowRadius / 2), 3, 12);
        // Where every ring overlaps (the shape and its edge) they add up to
        // about the shadow's own opacity.
        QColor ring = m_shadow;
        ring.setAlphaF(m_shadow.alphaF() * 0.6 / layers);
        for (int i = layers; i >= 1; --i) {
            QPen pen(ring, 2 * m_shadowRadius * i / layers);
            pen.setJoinStyle(Qt::RoundJoin);
            painter->strokePath(path, pen);
        }
        painter->restore();
    }

    painter->fillPath(path, m_fill.alpha() > 0 ? m_fill : QColor(Qt::transparent));
    if (m_strokeWidth > 0 && m_stroke.alpha() > 0) {
        // The whole line inside the shape's rectangle.
        const qreal half = m_strokeWidth / 2;
        QPen pen(m_stroke, m_strokeWidth);
        pen.setMiterLimit(10);
        painter->strokePath(shapeIn(rect.adjusted(half, half, -half, -half)), pen);
    }
}

QPainterPath GlassCapsule::shapeIn(const QRectF &rect) const
{
    QPainterPath path;
    const qreal r = std::min(rect.width(), rect.height()) / 2;
    path.addRoundedRect(rect, r, r);
    return path;
}
