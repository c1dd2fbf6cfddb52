import QtQuick
import Varnel.Design

// One fact of a profile card: a symbol and a short text on a small capsule.
Rectangle {
    id: root

    property string symbol
    property string text
    property bool mono: false
    property color tint: Theme.text3

    implicitWidth: row.implicitWidth + 16
    implicitHeight: row.implicitHeight + 8
    radius: height / 2
    color: Theme.well
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 5
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            symbol: root.symbol
            size: 9.5
            font.weight: Font.Medium
            color: root.tint
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: root.mono ? Theme.monoFamily : Theme.fontFamily
            font.pixelSize: 11
            font.weight: root.mono ? Font.Normal : Font.Medium
            color: root.tint
        }
    }
}
