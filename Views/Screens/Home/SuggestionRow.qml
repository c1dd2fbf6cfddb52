import QtQuick
import QtQuick.Controls
import Varnel.Design

// One suggestion: its icon, its one-line title and, trailing, the request's
// age or the saved prompt's shortcut; the whole row takes the click.
PressButton {
    id: root

    required property string kind
    required property string request
    required property string title
    required property string symbol
    required property string trailing
    required property string help
    required property int index

    signal activated(string text)

    objectName: "suggestion_" + index
    pressScale: 1
    hoverEnabled: true
    implicitHeight: 30
    leftPadding: 10
    rightPadding: 10
    Accessible.role: Accessible.Button
    Accessible.name: help + ": " + title
    ToolTip.visible: hovered
    ToolTip.delay: 600
    ToolTip.text: help
    onClicked: activated(root.request)

    background: Rectangle {
        radius: 9
        color: root.hovered ? Theme.hover : "transparent"
    }
    Item {
        anchors.fill: parent
        anchors.leftMargin: root.leftPadding
        anchors.rightMargin: root.rightPadding
        SymbolIcon {
            id: icon
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            symbol: root.symbol
            size: 11
            font.weight: Font.Medium
            color: Theme.text4
        }
        Text {
            anchors.left: icon.right
            anchors.leftMargin: 10
            anchors.right: age.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: 13
            color: root.hovered ? Theme.text2 : Theme.text3
        }
        Text {
            id: age
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: root.trailing
            textFormat: Text.PlainText
            font.family: Theme.monoFamily
            font.pixelSize: 11
            color: Theme.text4
        }
    }
}
