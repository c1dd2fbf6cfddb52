import QtQuick
import QtQuick.Controls
import Varnel.Design

// The agent is still at work: a small spinner and what it is doing.
Row {
    id: root

    property string text

    spacing: 8

    BusyIndicator {
        anchors.verticalCenter: parent.verticalCenter
        width: 14
        height: 14
        running: root.visible
        Accessible.name: "Trabalhando"
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, root.width - 22)
        text: root.text
        textFormat: Text.PlainText
        font.family: Theme.monoFamily
        font.pixelSize: 12
        color: Theme.text3
        maximumLineCount: 1
        elide: Text.ElideMiddle
    }
}
