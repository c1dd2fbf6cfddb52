import QtQuick
import Varnel.Design

// A titled tag of a step: its symbol and title over a tinted capsule.
Rectangle {
    id: root

    property string title
    property string symbol
    property color tint

    implicitWidth: content.implicitWidth + 12
    implicitHeight: content.implicitHeight + 4
    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    radius: height / 2
    color: Qt.rgba(tint.r, tint.g, tint.b, 0.12)
    Accessible.role: Accessible.StaticText
    Accessible.name: title
    Row {
        id: content
        anchors.centerIn: parent
        spacing: 3
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            symbol: root.symbol
            size: 10
            color: root.tint
        }
        Text {
            text: root.title
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 10
            font.weight: Font.Medium
            color: root.tint
        }
    }
}
