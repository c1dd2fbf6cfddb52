import QtQuick
import Varnel.Design

// A full-width action tile of the tray panel: a circled symbol and a title
// on one line; the whole card is the button.
PressButton {
    id: root

    property string symbol

    pressScale: 0.97
    hoverEnabled: true
    implicitHeight: 44
    Accessible.role: Accessible.Button
    Accessible.name: text

    background: Rectangle {
        radius: 14
        color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, root.hovered ? 0.085 : 0.055)
    }
    contentItem: Item {}

    Row {
        x: 8
        width: root.width - 16
        spacing: 9
        anchors.verticalCenter: parent.verticalCenter
        Rectangle {
            width: 28
            height: 28
            radius: 14
            color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.09)
            SymbolIcon {
                anchors.centerIn: parent
                symbol: root.symbol
                size: 12
            }
        }
        Text {
            width: parent.width - 28 - 9
            text: root.text
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 12
            font.weight: Font.Medium
            color: Theme.text
            elide: Text.ElideRight
            maximumLineCount: 1
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
