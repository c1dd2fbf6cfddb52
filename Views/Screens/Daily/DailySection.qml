import QtQuick
import Varnel.Design

// A titled block of the day's list.
Column {
    id: section

    property string title
    default property alias content: body.data

    spacing: 8
    Text {
        text: section.title
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: Theme.text3
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Column {
        id: body
        width: section.width
    }
}
