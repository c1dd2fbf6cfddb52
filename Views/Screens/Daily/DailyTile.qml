import QtQuick
import Varnel.Design

// One summary tile: a number over its label.
Rectangle {
    id: tile

    property string value
    property string label

    height: 58
    radius: 12
    color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.04)
    border.color: Theme.hairline
    border.width: 1
    Accessible.role: Accessible.StaticText
    Accessible.name: value + " " + label

    Column {
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - 24
        spacing: 2
        Text {
            text: tile.value
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 20
            font.weight: Font.DemiBold
            color: Theme.text
        }
        Text {
            width: parent.width
            text: tile.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 9
            font.family: Theme.fontFamily
            font.pixelSize: 11
            color: Theme.text4
        }
    }
}
