import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Varnel.Design

// A small inline button of the tray panel: the answers of a decision row
// and a module's accessory. The prominent pill marks the affirmative
// answer; pressing raises the fill by half. `keys` shows a shortcut's caps.
T.AbstractButton {
    id: root

    property bool prominent: false
    property string keys
    property string help

    hoverEnabled: help.length > 0
    ToolTip.visible: hovered && help.length > 0
    ToolTip.delay: 600
    ToolTip.text: help

    implicitWidth: label.implicitWidth + 18
    implicitHeight: 24
    Accessible.role: Accessible.Button
    Accessible.name: text

    background: Rectangle {
        radius: 7
        color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b,
                       (root.prominent ? 0.14 : 0.07) * (root.pressed ? 1.5 : 1.0))
    }
    contentItem: Item {}

    Row {
        id: label
        anchors.centerIn: parent
        spacing: 6
        Text {
            text: root.text
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 12
            font.weight: root.prominent ? Font.DemiBold : Font.Medium
            color: Theme.text
            anchors.verticalCenter: parent.verticalCenter
        }
        Keycap {
            visible: root.keys.length > 0
            keys: Facts.keycapSplit(root.keys)
            size: 9
            anchors.verticalCenter: parent.verticalCenter
            Accessible.ignored: true
        }
    }

    FocusRing {
        objectName: "focusRing"
        anchors.fill: parent
        shapeRadius: (root.background as Rectangle)?.radius ?? 0
        visible: root.visualFocus
    }
}
