import QtQuick
import Varnel.Design

// One period of the costs sheet: its amount over its title and tokens.
Rectangle {
    id: root

    property string amount
    property string line

    implicitHeight: column.implicitHeight + 20
    radius: 10
    color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.035)
    Accessible.role: Accessible.StaticText
    Accessible.name: root.line + ": " + root.amount

    Column {
        id: column
        x: 10
        y: 10
        width: parent.width - 20
        spacing: 2
        Text {
            text: root.amount
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 18
            font.weight: Font.DemiBold
            color: Theme.text
        }
        Text {
            width: parent.width
            text: root.line
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: 11
            color: Theme.text4
        }
    }
}
