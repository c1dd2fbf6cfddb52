/*
 * Paints the store's picture over the whole item, cut to rounded corners. The store's signal leads
 * to refresh(), which swaps the picture and asks for a repaint; without a store the picture stays
 * null and paint() draws nothing.
 */
#include "WallpaperFill.h"
#include "Store/LiveState.h"
#include "Store/StoreParts.h"

#include <QPainter>
#include <QPainterPath>

WallpaperFill::WallpaperFill(QQuickItem *parent)
    : QQuickPaintedItem(parent), m_store(StoreParts::shared())
{
    setClip(true);
    if (m_store)
        connect(m_store.live, &LiveState::wallpaperImageChanged, this, &WallpaperFill::refresh);
    refresh();
}

void WallpaperFill::refresh()
{
    // Null pictures share one cache key, so going from none to none stops at the comparison.
    const QImage picture = m_store ? m_store.live->wallpaperImage().image : QImage();
    if (picture.cacheKey() == m_picture.cacheKey())
        return;
    // Must be read before the swap: replacing one picture by another repaints without announcing
    // hasPicture.
    const bool had = hasPicture();
    m_picture = picture;
    update();
    if (had != hasPicture())
        Q_EMIT hasPictureChanged();
}

void WallpaperFill::setRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    update();
    Q_EMIT radiusChanged();
}

void WallpaperFill::paint(QPainter *painter)
{
    if (m_picture.isNull() || width() <= 0 || height() <= 0)
        return;
    // A 1600 by 900 picture in an 800 by 800 item grows to about 1422 by 800 and starts at x =
    // -311, so both sides lose the same amount.
    const QSizeF filled = QSizeF(m_picture.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target((width() - filled.width()) / 2, (height() - filled.height()) / 2, filled.width(),
                        filled.height());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(QPointF(0, 0), size()), m_radius, m_radius);
    // Set before drawing, since it limits what is painted after it.
    painter->setClipPath(outline);
    painter->drawImage(target, m_picture);
}
