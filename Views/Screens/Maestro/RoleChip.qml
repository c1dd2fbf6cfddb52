import QtQuick
import Varnel.Design

// The small label naming a subagent's role; never cut or squeezed (the
// title beside it gives way).
Rectangle {
    id: root

    property string text

    objectName: "roleChip"
    implicitWidth: label.implicitWidth + 12
    width: implicitWidth
    height: 18
    radius: 5
    color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.06)

    Text {
        id: label
        anchors.centerIn: parent
        text: root.text
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 10
        font.weight: Font.Medium
        color: Theme.text3
    }
}
