import QtQuick
import Varnel.Design

// A titled group of the appearance popover: its rows on a soft rounded
// fill.
Column {
    id: group
    property string title
    default property alias rows: box.data
    spacing: 6
    Text {
        leftPadding: 4
        text: group.title
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 11
        font.weight: Font.DemiBold
        color: Theme.text4
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Rectangle {
        width: group.width
        height: box.implicitHeight
        radius: 12
        color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.05)
        Column {
            id: box
            width: parent.width
        }
    }
}
