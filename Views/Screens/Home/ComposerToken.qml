import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// A thing attached to the request (a recipe, an issue): its symbol, its
// label and a cross that takes it away. `removed` is the owner's to act on.
Rectangle {
    id: root

    property string symbol
    property string text
    property string help
    signal removed()

    implicitWidth: row.implicitWidth + 8 + 4
    implicitHeight: 24
    radius: height / 2
    color: Theme.selected
    Accessible.role: Accessible.StaticText
    Accessible.name: text
    Accessible.description: help

    HoverHandler { id: hover }
    PlainToolTip {
        visible: hover.hovered && root.help.length > 0
        text: root.help
    }

    Row {
        id: row
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 5
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            symbol: root.symbol
            size: 10
            font.weight: Font.DemiBold
            color: Theme.text3
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, 220)
            text: root.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: Theme.fontFamily
            font.pixelSize: 12
            font.weight: Font.Medium
            color: Theme.text2
        }
        RemoveButton {
            objectName: "tokenRemove"
            anchors.verticalCenter: parent.verticalCenter
            text: "Tirar " + root.text
            onClicked: root.removed()
        }
    }
}
