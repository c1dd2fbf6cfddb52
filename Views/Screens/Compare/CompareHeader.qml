import QtQuick
import Varnel.Design
import Varnel.Screens

// The comparison's top bar: its symbol, "Comparando" over the common
// starting point, and "Fechar" (Escape too).
Item {
    id: root

    required property CompareModel model

    implicitHeight: 58

    SymbolIcon {
        id: glyph
        anchors.left: parent.left
        anchors.leftMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        symbol: "square.split.2x1"
        size: 14
        font.weight: Font.DemiBold
        color: Theme.text3
    }
    Column {
        anchors.left: glyph.right
        anchors.leftMargin: 12
        anchors.right: close.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text {
            objectName: "compareTitle"
            text: "Comparando"
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: Theme.text
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            objectName: "compareBase"
            width: parent.width
            text: root.model.baseLine
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: 11
            color: Theme.text4
        }
    }
    CapsuleButton {
        id: close
        objectName: "compareClose"
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        kind: "secondary"
        text: "Fechar"
        onClicked: root.model.close()
    }
}
