pragma ComponentBehavior: Bound

import QtQuick
import Varnel.Design

// One row of a plan: a heading, a bullet or numbered item indented by its
// level, a line of text, a code block or a small gap.
Item {
    id: root

    required property int index
    required property string kind
    required property string text
    required property string markup
    required property string number
    required property int indent

    objectName: "planRow" + index
    implicitHeight: kind === "gap" ? 4
        : kind === "code" ? code.implicitHeight + 16
        : kind === "heading" ? line.implicitHeight + 2
        : line.implicitHeight
    height: implicitHeight

    readonly property bool listItem: kind === "bullet" || kind === "numbered"

    Text {
        id: marker
        objectName: "planMarker"
        visible: root.listItem
        x: root.indent
        y: line.y
        text: root.kind === "numbered" ? root.number : "•"
        textFormat: Text.PlainText
        // Numbers in a face whose digits share one width, so markers line up.
        font.family: root.kind === "numbered" ? Theme.monoFamily : Theme.fontFamily
        font.pixelSize: 12
        font.weight: root.kind === "numbered" ? Font.DemiBold : Font.Normal
        color: root.kind === "numbered" ? Theme.text3 : Theme.text4
    }

    TextEdit {
        id: line
        objectName: "planLine"
        visible: root.kind !== "gap" && root.kind !== "code"
        x: root.listItem ? root.indent + marker.implicitWidth + 6 : 0
        y: root.kind === "heading" ? 2 : 0
        width: root.width - x
        readOnly: true
        selectByMouse: true
        textFormat: TextEdit.RichText
        wrapMode: TextEdit.Wrap
        text: root.markup
        font.family: Theme.fontFamily
        font.pixelSize: root.kind === "heading" ? 13 : 12
        font.weight: root.kind === "heading" ? Font.DemiBold : Font.Normal
        color: root.kind === "heading" ? Theme.text : Theme.text2
        selectionColor: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.35)
        selectedTextColor: Theme.text
        Accessible.role: Accessible.StaticText
        Accessible.name: root.text
    }

    Rectangle {
        visible: root.kind === "code"
        anchors.fill: parent
        radius: 7
        color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.05)

        TextEdit {
            id: code
            objectName: "planCode"
            x: 8
            y: 8
            width: parent.width - 16
            readOnly: true
            selectByMouse: true
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.NoWrap
            clip: true
            text: root.kind === "code" ? root.text : ""
            font.family: Theme.monoFamily
            font.pixelSize: 11
            color: Theme.text2
            selectionColor: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.35)
            selectedTextColor: Theme.text
            Accessible.role: Accessible.StaticText
            Accessible.name: root.text
        }
    }
}
