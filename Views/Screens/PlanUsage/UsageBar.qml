import QtQuick
import Varnel.Design
import Varnel.Screens

// One thin usage bar: a track, a fill for the share of the limit used and
// an upright marker for the share of the window's time passed. The caller
// sets the height; NaN leaves the fill (used) or the marker (marker) out.
Item {
    id: root

    property real used: NaN
    property real marker: NaN

    readonly property bool hasUsed: !isNaN(used)
    readonly property bool hasMarker: !isNaN(marker)

    implicitWidth: 100
    implicitHeight: 5
    Accessible.ignored: true

    function toneColor(tone: int): color {
        return tone === 1 ? Theme.amber : tone === 2 ? Theme.delText : Theme.text3
    }

    Rectangle {
        objectName: "usageTrack"
        width: root.width
        height: root.height
        radius: height / 2
        color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.09)
    }
    Rectangle {
        objectName: "usageFill"
        visible: root.hasUsed
        height: root.height
        radius: height / 2
        width: root.hasUsed ? UsageFacts.fillWidth(root.width, root.height, root.used) : root.height
        color: root.toneColor(root.hasUsed ? UsageFacts.barTone(root.used) : 0)
        Behavior on width { MotionAnimation { motion: Motion.gentle } }
        Behavior on color { MotionColorAnimation { motion: Motion.gentle } }
    }
    Rectangle {
        objectName: "usageMarker"
        visible: root.hasMarker
        x: root.hasMarker ? UsageFacts.markerX(root.width, root.marker) : 0
        y: -2
        width: 1.5
        height: root.height + 4
        radius: 0.75
        color: Theme.text
    }
}
