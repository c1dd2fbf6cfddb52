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

    Timer {
        interval: 1000
        repeat: true
        running: root.visible
        triggeredOnStart: true
        onTriggered: root.now = new Date()
    }
}
