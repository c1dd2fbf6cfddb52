import QtQuick
import Varnel.Design

// Four bars that bounce like a level meter while `live` (each at its own
// phase of one 0.92 s up-and-down cycle, in steps of the shared motion
// clock); still at 7 points otherwise.
BarsItem {
    property bool live: Motion.live && !Motion.reduceMotion

    implicitWidth: 16
    implicitHeight: 13
    color: Theme.blue
    running: live
}
