/*
 * Repaints when the source announces a new picture and when the source or the radius changes;
 * paint asks the source for its picture each time and keeps no copy.
 */
#include "ShotPicture.h"

#include "VisualDiffModel.h"

#include <QPainter>
#include <QPainterPath>

ShotPicture::ShotPicture(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void ShotPicture::setSource(VisualDiffModel *source)
{
    if (source == m_source)
        return;
    // Otherwise the former source would go on triggering repaints. The first time, the connection
    // is empty and this does nothing.
    disconnect(m_connection);
    m_source = source;
    if (source)
        m_connection = connect(source, &VisualDiffModel::pictureChanged, this, [this] { update(); });
    Q_EMIT sourceChanged();
    update();
}

void ShotPicture::setRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    Q_EMIT radiusChanged();
    update();
}

void ShotPicture::paint(QPainter *painter)
{
    if (!m_source)
        return;
    const QImage picture = m_source->picture();
    if (picture.isNull() || width() <= 0 || height() <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, width(), height()), m_radius, m_radius);
    // Set before drawing, as a clip only affects what is drawn after it.
    painter->setClipPath(clip);
    painter->drawImage(QRectF(0, 0, width(), height()), picture);
}
