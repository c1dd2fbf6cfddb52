import QtQuick
import QtQuick.Controls
import Varnel.Design

// One entry of the actions panel: symbol, title and keys; red when it
// removes something, and its question in place of the title while it waits
// to be confirmed.
AbstractButton {
    id: root

    required property int index
    required property string actionId
    required property string title
    required property string symbol
    required property var keys
    required property bool destructive
    required property bool selected
    required property bool confirming
    property real radius: 6
    property string confirmText

    signal chosen(int index)

    objectName: "paletteAction-" + actionId
    height: 30
    Accessible.name: root.confirming ? root.confirmText : root.title
    onClicked: root.chosen(root.index)

    background: Rectangle {
        radius: root.radius
        color: root.selected ? Theme.selected : "transparent"
    }
    contentItem: Item {}

    Row {
        x: 8
        width: root.width - 16
        height: root.height
        spacing: 9
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            symbol: root.symbol
            size: 12
            font.weight: Font.Medium
            color: root.destructive ? Theme.red : Theme.text
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 18 - 9 - (caps.visible ? caps.implicitWidth + 19 : 0)
            text: root.confirming ? root.confirmText : root.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: Theme.fontFamily
            font.pixelSize: 13
            font.weight: root.confirming ? Font.Medium : Font.Normal
            color: root.destructive ? Theme.red : Theme.text
        }
    }
    Keycap {
        id: caps
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        visible: root.keys.length > 0
        keys: root.keys
        size: 9.5
    }

    FocusRing {
        objectName: "focusRing"
        anchors.fill: parent
        shapeRadius: (root.background as Rectangle)?.radius ?? 0
        visible: root.visualFocus
    }
}
