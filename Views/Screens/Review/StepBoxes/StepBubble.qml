import QtQuick
import Varnel.Design
import Varnel.Screens

// One labelled block of the step summary (what was asked, what the agent
// answered, the second opinion). The body is plain text, or with `markdown`
// the agent's Markdown drawn as the chat draws it.
Rectangle {
    id: root

    property string label
    property string body
    property color tint: Theme.ink
    property real tintOpacity: 0.06
    property bool markdown: false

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
            visible: !root.markdown
            width: parent.width
            text: visible ? root.body : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 5
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.text2
        }
        MarkdownView {
            objectName: "bubbleMarkdown"
            visible: root.markdown
            width: parent.width
            text: visible ? root.body : ""
            background: Theme.raised
            textSize: 12
            textColor: Theme.text2
        }
    }
}
