import QtQuick
import Varnel.Design

// The lit lens behind the chosen segment: a faint ink capsule with a bright
// top rim and a soft shadow.
Item {
    id: root

    Rectangle {
        // shadow: black 0.25, 2 down, radius 4
        x: 0
        y: 2
        width: root.width
        height: root.height
        radius: height / 2
        color: Qt.rgba(0, 0, 0, 0.12)
    }
    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.13)
    }
    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: "transparent"
        border.width: 0.8
        gradient: null
        border.color: Qt.rgba(1, 1, 1, 0.38)
        opacity: 0.6
    }
}
