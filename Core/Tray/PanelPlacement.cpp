/*
 * Computes the panel's corner in three steps: choose an anchor rectangle (the icon or the
 * pointer), find the screen it belongs to, then place the panel below or above it and push it
 * inside that screen's room. The helpers return pointers into the caller's screen list, or null
 * when that list is empty.
 */
#include "Tray/PanelPlacement.h"

#include <algorithm>
#include <limits>

namespace PanelPlacement {

namespace {

const Screen *holding(const QPoint &point, const QList<Screen> &screens)
{
    for (const Screen &s : screens)
        if (s.geometry.contains(point))
            return &s;
    return nullptr;
}

const Screen *nearest(const QPoint &point, const QList<Screen> &screens)
{
    const Screen *best = nullptr;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (const Screen &s : screens) {
        const QRect &g = s.geometry;
        // QRect's right() and bottom() are the last pixels inside. For a screen spanning 0 to
        // 1919, x = 2000 gives dx = 81, and a point within the span gives 0. The squares are taken
        // in 64 bits because they can exceed an int.
        const qint64 dx = std::max({qint64(g.left()) - point.x(), qint64(0), qint64(point.x()) - g.right()});
        const qint64 dy = std::max({qint64(g.top()) - point.y(), qint64(0), qint64(point.y()) - g.bottom()});
        const qint64 distance = dx * dx + dy * dy;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = &s;
        }
    }
    return best;
}

// With low 0, room 1000 and length 300, a value of 900 becomes 700. The inner max keeps the upper
// bound from falling below low, which std::clamp requires.
int clampInto(int value, int low, int length, int room)
{
    // A panel larger than the room starts at its start.
    return std::clamp(value, low, std::max(low, low + room - length));
}

} // namespace

QPoint place(const QRect &icon, const QPoint &pointer, const QSize &size, const QList<Screen> &screens)
{
    QRect anchor(pointer, QSize(1, 1));
    if (icon.isValid() && !icon.isEmpty() && holding(icon.center(), screens))
        anchor = icon;
    const Screen *screen = holding(anchor.center(), screens);
    if (!screen)
        screen = nearest(anchor.center(), screens);

    const int x = anchor.center().x() - size.width() / 2;
    int y = anchor.bottom() + 1 + gap;
    // An icon with top 0 and height 24 has bottom 23, so a panel below it starts at 28, leaving 4
    // free rows; above, the height is subtracted as well to leave the same gap.
    if (screen && anchor.center().y() > screen->geometry.center().y())
        y = anchor.top() - gap - size.height();
    // Without screens there is nothing to clamp to, so the raw position is returned.
    if (!screen)
        return {x, y};
    const QRect &room = screen->available.isValid() ? screen->available : screen->geometry;
    return {clampInto(x, room.left(), size.width(), room.width()),
            clampInto(y, room.top(), size.height(), room.height())};
}

} // namespace PanelPlacement
