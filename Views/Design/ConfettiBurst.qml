import QtQuick
import Varnel.Design

// A short celebration: coloured dots thrown up from `origin` (unit point of
// this item) that fall and fade. A new `key` (a UUID) starts a new burst.
// Nothing is drawn while reduce motion is on or motion is not live.
ConfettiCanvas {
    active: Motion.live && !Motion.reduceMotion
    visible: active
    origin: Qt.point(0.5, 1)
    palette: [Theme.green, Theme.green, Theme.blue, Theme.amber, Theme.red, Theme.green]
    Accessible.ignored: true
}
