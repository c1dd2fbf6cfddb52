import QtQuick
import Varnel.Design

// One labelled block of the step summary (what was asked, what the agent
// answered, the second opinion). Both texts are shown as plain text.
Rectangle {
    id: root

    property string label
    property string body
    property color tint: Theme.ink
    property real tintOpacity: 0.06

    implicitHeight: column.implicitHeight + 20
    radius: 10
    color: Qt.rgba(tint.r, tint.g, tint.b, tintOpacity)

    Column {
        id: column
        x: 10
        y: 10
        width: root.width - 20
        spacing: 3

        Text {
            width: parent.width
            text: root.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: 10
            font.weight: Font.DemiBold
            color: Theme.text4
        }
        Text {
            objectName: "bubbleText"
            width: parent.width
            text: root.body
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 5
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.text2
        }
    }
}
