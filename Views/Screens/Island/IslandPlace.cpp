#include "IslandPlace.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>

IslandPlace *IslandPlace::instance()
{
    static IslandPlace *place = new IslandPlace;
    return place;
}

IslandPlace *IslandPlace::create(QQmlEngine *, QJSEngine *)
{
    IslandPlace *place = instance();
    QQmlEngine::setObjectOwnership(place, QQmlEngine::CppOwnership);
    return place;
}

void IslandPlace::follow(QQuickItem *island)
{
    QRectF shown;
    QQuickWindow *window = island ? island->window() : nullptr;
    if (island && island->isVisible() && island->width() >= 1 && island->height() >= 1)
        shown = island->mapRectToScene(QRectF(0, 0, island->width(), island->height()));
    if (shown == m_rect && window == m_window)
        return;
    m_rect = shown;
    m_window = window;
    Q_EMIT placeChanged();
}

QRectF IslandPlace::rectFor(QQuickItem *item) const
{
    if (!item || !m_window || item->window() != m_window)
        return {};
    return m_rect;
}

QRectF IslandPlace::sheetBox(QSizeF area, QSizeF sheet, QRectF island)
{
    const double w = sheet.width(), h = sheet.height();
    const QRectF centred((area.width() - w) / 2, (area.height() - h) / 2, w, h);
    if (island.width() < 1 || island.height() < 1 || !centred.intersects(island.adjusted(-gap, -gap, gap, gap)))
        return centred;
    const double top = island.bottom() + gap;
    const double room = area.height() - top - gap;
    if (room <= 0 || h <= 0)
        return centred;
    const double scale = std::max(leastScale, std::min(1.0, room / h));
    const QSizeF shown(w * scale, h * scale);
    const double y = top + std::max(0.0, (room - shown.height()) / 2);
    return {(area.width() - shown.width()) / 2, y, shown.width(), shown.height()};
}
