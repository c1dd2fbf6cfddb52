/*
 * Measures the island and the main panel in scene coordinates, keeps both rectangles with the
 * window they were measured in, and works out where a sheet goes. follow() is the one writer of
 * that state; rectFor() and panelFor() answer from it for items of the same window. sheetBox()
 * reads no stored state, so its caller passes the rectangles in.
 */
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
    // QML gets the same object that C++ callers hold through instance(), so the engine must not
    // take ownership and delete it.
    QQmlEngine::setObjectOwnership(place, QQmlEngine::CppOwnership);
    return place;
}

void IslandPlace::follow(QQuickItem *island, QQuickItem *panel)
{
    QRectF shown;
    QQuickWindow *window = island ? island->window() : nullptr;
    if (island && island->isVisible() && island->width() >= 1 && island->height() >= 1)
        shown = island->mapRectToScene(QRectF(0, 0, island->width(), island->height()));
    QRectF content;
    // Without an island the window is null, so a panel that sits in a window gives an empty
    // rectangle.
    if (panel && panel->window() == window && panel->width() >= 1 && panel->height() >= 1)
        content = panel->mapRectToScene(QRectF(0, 0, panel->width(), panel->height()));
    if (shown == m_rect && content == m_panel && window == m_window)
        return;
    m_rect = shown;
    m_panel = content;
    m_window = window;
    Q_EMIT placeChanged();
}

QRectF IslandPlace::rectFor(QQuickItem *item) const
{
    if (!item || !m_window || item->window() != m_window)
        return {};
    return m_rect;
}

QRectF IslandPlace::panelFor(QQuickItem *item) const
{
    if (!item || !m_window || item->window() != m_window)
        return {};
    return m_panel;
}

namespace {

// Where a length `size` starts, centred on `centre`, kept inside 0..`room`
// (centred in the room when it does not fit).
double within(double centre, double size, double room)
{
    // Must come before the clamp, whose upper bound would be negative here. A size of 500 in a
    // room of 400 starts at -50.
    if (size >= room)
        return (room - size) / 2;
    return std::clamp(centre - size / 2, 0.0, room - size);
}

} // namespace

QRectF IslandPlace::sheetBox(QSizeF area, QSizeF sheet, QRectF island, QRectF panel)
{
    const QRectF whole(QPointF(0, 0), area);
    const QRectF frame = panel.width() >= 1 && panel.height() >= 1 && panel.intersects(whole) ? panel & whole : whole;
    const double w = sheet.width(), h = sheet.height();
    const QRectF centred(within(frame.center().x(), w, area.width()), within(frame.center().y(), h, area.height()), w, h);
    // The island is grown by the gap first, so a sheet that comes too near it counts as covering
    // it.
    if (island.width() < 1 || island.height() < 1 || !centred.intersects(island.adjusted(-gap, -gap, gap, gap)))
        return centred;
    const double top = island.bottom() + gap;
    const double room = std::min(area.height() - gap, frame.bottom()) - top;
    if (room <= 0 || h <= 0)
        return centred;
    // With 300 of room, a sheet 400 high is scaled by 0.75; one 600 high would need 0.5, gets 0.6
    // and is drawn 360 high from the top of the room.
    const double scale = std::max(leastScale, std::min(1.0, room / h));
    const QSizeF shown(w * scale, h * scale);
    const double y = top + std::max(0.0, (room - shown.height()) / 2);
    return {within(frame.center().x(), shown.width(), area.width()), y, shown.width(), shown.height()};
}
