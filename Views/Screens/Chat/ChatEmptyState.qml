import QtQuick
import Varnel.Design

// While no conversation can be shown: what the screen is made from, and
// the way to the terminal.
Column {
    id: root

    property string detail

    signal showRaw()

    spacing: 12

    SymbolIcon {
        anchors.horizontalCenter: parent.horizontalCenter
        symbol: "text.bubble"
        size: 26
        font.weight: Font.Light
        color: Theme.text4
    }
    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        text: "A conversa ainda não apareceu"
        font.family: Theme.fontFamily
        font.pixelSize: 14
        font.weight: Font.DemiBold
        color: Theme.text
    }
    Text {
        objectName: "chatEmptyDetail"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(380, implicitWidth)
        text: root.detail
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 13
        color: Theme.text3
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }
    Item {
        width: 1
        height: 4 - root.spacing + 12
    }
    CapsuleButton {
        objectName: "emptyTerminalButton"
        anchors.horizontalCenter: parent.horizontalCenter
        kind: "secondary"
        text: "Ver o terminal (Bruto)"
        onClicked: root.showRaw()
    }
}
