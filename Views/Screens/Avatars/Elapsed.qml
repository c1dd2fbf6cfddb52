import QtQuick
import Varnel.Design
import Varnel.Screens

// A running clock since `since`: "m:ss", or "h:mm:ss" from an hour on. Its
// digits change in a window of their own where they can, so a second's tick
// redraws only them.
MotionText {
    id: root

    property date since: new Date()
    property date now: new Date()

    running: root.visible
    text: AvatarRules.elapsedText(Math.trunc((now.getTime() - since.getTime()) / 1000))
    font.family: Theme.fontFamily
    font.pixelSize: 11
    font.weight: Font.Medium
    color: Theme.text3
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    // On the shared second, with every other running time shown.
    SecondTimer {
        running: root.visible
        onRunningChanged: if (running) root.now = new Date()
        onTriggered: root.now = new Date()
    }
}
