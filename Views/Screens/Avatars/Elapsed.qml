import QtQuick
import Varnel.Design
import Varnel.Screens

// A running clock since `since`: "m:ss", or "h:mm:ss" from an hour on.
Text {
    id: root

    property date since: new Date()
    property date now: new Date()

    text: AvatarRules.elapsedText(Math.trunc((now.getTime() - since.getTime()) / 1000))
    textFormat: Text.PlainText
    font.family: Theme.fontFamily
    font.pixelSize: 11
    font.weight: Font.Medium
    color: Theme.text3
    Accessible.name: text

    // On the shared second, with every other running time shown.
    SecondTimer {
        running: root.visible
        onRunningChanged: if (running) root.now = new Date()
        onTriggered: root.now = new Date()
    }
}
