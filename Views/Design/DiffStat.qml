import QtQuick
import Varnel.Design

// "+12 −3" in the added and deleted colours; nothing at all for no change.
Row {
    id: root

    property int added: 0
    property int deleted: 0
    property real size: 11

    spacing: 4
    visible: added >= 1 || deleted >= 1

    Text {
        visible: root.added >= 1
        text: "+" + root.added
        textFormat: Text.PlainText
        font.family: Theme.monoFamily
        font.pixelSize: root.size
        color: Theme.addText
    }
    Text {
        visible: root.deleted >= 1
        text: "\u2212" + root.deleted
        textFormat: Text.PlainText
        font.family: Theme.monoFamily
        font.pixelSize: root.size
        color: Theme.delText
    }
}
