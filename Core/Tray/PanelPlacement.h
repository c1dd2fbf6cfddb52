#pragma once

// Where the tray's panel opens: by its icon, on the screen that holds it.
// The icon's place comes from the tray when the tray tells it; many trays
// (StatusNotifierItem hosts among them) do not, and the pointer, where it
// was when the icon was activated, stands for the icon then. A plain
// function of the geometry passed in, tested as such.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace PanelPlacement {

struct Screen
{
    QRect geometry;  // the whole screen
    QRect available; // without the desktop's own bars
};

// The gap between the icon (or the pointer) and the panel.
inline constexpr int gap = 4;

// The panel's top-left corner for a panel of `size`: under the icon when
// the icon is in the upper half of its screen, above it otherwise; centred
// on it across; kept inside the available part of the screen that holds
// the icon (the nearest screen when none holds it). `icon` may be empty or
// lie on no screen (the tray gave nothing usable): then `pointer` is used.
QPoint place(const QRect &icon, const QPoint &pointer, const QSize &size, const QList<Screen> &screens);

} // namespace PanelPlacement
