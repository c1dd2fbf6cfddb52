import QtQuick
import Varnel.Design

// One titled card of the project settings; its content is laid out in a
// column under the title.
Rectangle {
    id: root

    required property string title
    default property alias content: body.data

    implicitHeight: column.implicitHeight + 28
    radius: 12
    color: Theme.raised
    border.color: Theme.hairline

    Column {
        id: column
        x: 14
        y: 14
        width: root.width - 28
        spacing: 8
        Text {
            text: root.title
            textFormat: Text.PlainText
            Accessible.role: Accessible.Heading
            Accessible.name: text
            font.family: Theme.fontFamily
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: Theme.text2
        }
        Column {
            id: body
            width: parent.width
            spacing: 8
        }
    }
}
