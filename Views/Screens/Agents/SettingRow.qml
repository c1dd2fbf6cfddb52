import QtQuick
import QtQuick.Controls
import Varnel.Design

// One switch of the screen's settings card: an icon in a small well, the
// title and its explanation, and the switch.
Item {
    id: root

    property string symbol
    property string title
    property string detail
    property bool isOn
    signal toggled(bool on)

    implicitHeight: Math.max(28, texts.implicitHeight) + 22
    Accessible.role: Accessible.CheckBox
    Accessible.name: title
    Accessible.description: detail
    Accessible.checkable: true
    Accessible.checked: isOn

    Rectangle {
        id: icon
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        width: 28
        height: 28
        radius: 8
        color: Theme.well
        SymbolIcon {
            anchors.centerIn: parent
            symbol: root.symbol
            size: 13
            font.weight: Font.Medium
            color: Theme.text3
        }
    }
    Column {
        id: texts
        anchors.left: icon.right
        anchors.leftMargin: 12
        anchors.right: toggle.left
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text {
            text: root.title
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 13
            font.weight: Font.Medium
            color: Theme.text
        }
        Text {
            width: parent.width
            text: root.detail
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pointSize: 11.5 * 0.75
            color: Theme.text4
        }
    }
    Switch {
        id: toggle
        objectName: root.objectName + "Switch"
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        scale: 0.8
        checked: root.isOn
        Accessible.name: root.title
        onToggled: root.toggled(checked)
    }
}
