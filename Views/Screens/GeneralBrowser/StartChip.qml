import QtQuick
import Varnel.Design
import Varnel.Screens

// A shortcut of the start page on clear glass: a task's avatar or a
// symbol, then its title.
PressButton {
    id: root

    required property string chipId
    required property string title
    required property string symbol
    required property string taskId

    objectName: "startChip"
    pressScale: 0.96
    hoverEnabled: true
    implicitWidth: label.implicitWidth + 26
    implicitHeight: 32
    Accessible.role: Accessible.Button
    Accessible.name: title

    background: Rectangle {
        radius: height / 2
        color: Qt.rgba(1, 1, 1, root.hovered ? 0.2 : 0.12)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.22)
    }

    Row {
        id: label
        anchors.centerIn: parent
        spacing: 7
        IslandAvatar {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.taskId.length > 0
            taskId: root.taskId
            size: 16
        }
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.taskId.length === 0 && root.symbol.length > 0
            symbol: root.symbol
            size: 11
            color: "white"
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            textFormat: Text.PlainText
            maximumLineCount: 1
            font.family: Theme.fontFamily
            font.pointSize: 12.5 * 0.75
            font.weight: Font.Medium
            color: "white"
        }
    }
}
