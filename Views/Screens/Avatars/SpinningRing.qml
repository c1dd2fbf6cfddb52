import QtQuick
import Varnel.Design
import Varnel.Screens

// The ring around a working avatar or agent mark: turning while motion is
// live, else a still arc of 72 % of the circle.
Item {
    id: root

    property color color: Theme.blue
    property real diameter: 16
    property bool live: Motion.live && !Motion.reduceMotion

    width: diameter
    height: diameter
    Accessible.ignored: true

    SpinningRingLayer {
        anchors.centerIn: parent
        visible: root.live
        color: root.color
        diameter: root.diameter
    }
    ArcItem {
        anchors.fill: parent
        visible: !root.live
        color: root.color
        opacity: 0.7
        lineWidth: Math.max(root.diameter / 22, 1.5)
        from: 0
        to: 0.72
        roundCaps: true
    }
}
