import QtQuick
import Varnel.Design

// The mission's thin progress bar: a faint track and a fill, blue while
// work remains and green once everything is done.
Item {
    id: root

    property real fraction: 0
    property string valueText

    height: 3
    Accessible.role: Accessible.ProgressBar
    Accessible.name: "Progresso da missão"
    Accessible.description: valueText

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.07)
    }
    Rectangle {
        objectName: "progressFill"
        height: parent.height
        radius: height / 2
        visible: root.fraction > 0
        width: root.fraction > 0 ? Math.max(4, root.width * Math.min(1, root.fraction)) : 0
        color: root.fraction >= 1 ? Theme.green : Theme.blue
        Behavior on width { MotionAnimation { motion: Motion.gentle } }
    }
}
