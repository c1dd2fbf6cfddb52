import QtQuick
import Varnel.Design
import Varnel.Screens

// The running time since `since`, redrawn every second while on screen: in
// dot-matrix digits, or in plain digits when the island's dot digits are
// turned off.
Item {
    id: root

    property date since
    // Counts the seconds on screen. The text reads it in its expression: a
    // bare read of it would be compiled away, and the text would stay at the
    // time it was first worked out.
    property int tick: 0
    readonly property string text: root.tick >= 0 ? IslandFormat.clockSince(root.since) : ""

    implicitWidth: IslandSettings.dotDigits ? dots.implicitWidth : plain.implicitWidth
    implicitHeight: IslandSettings.dotDigits ? dots.implicitHeight : plain.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: root.text

    // On the shared second, with every other running time shown.
    SecondTimer {
        running: root.visible
        onTriggered: root.tick++
    }

    DotDigits {
        id: dots
        objectName: "workClockDots"
        visible: IslandSettings.dotDigits
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        dot: 1.8
        color: Theme.text
        Accessible.ignored: true
    }
    // Its digits change in a window of their own where they can, so a
    // second's tick redraws only them.
    MotionText {
        id: plain
        objectName: "workClockText"
        visible: !IslandSettings.dotDigits
        running: visible
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        font.family: Theme.fontFamily
        font.pixelSize: 12
        font.weight: Font.Medium
        color: Theme.text3
        Accessible.ignored: true
    }
}
