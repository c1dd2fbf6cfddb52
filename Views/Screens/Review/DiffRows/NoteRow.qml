import QtQuick
import Varnel.Design
import Varnel.Screens

// A line of a diff that is not file content. A hunk header is a quiet band
// with its raw text on one line; any other note (new, deleted, renamed,
// binary file, a diff cut short) is a plain diff line in the note colour.
// The host passes: line (the DiffLine: { kind, text }).
Item {
    id: root

    property var line: ({ kind: "info", text: "" })

    readonly property bool hunk: root.line && String(root.line.kind) === "hunk"

    implicitWidth: root.hunk ? band.implicitWidth : plain.implicitWidth
    implicitHeight: root.hunk ? 22 + 6 : plain.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: root.line ? String(root.line.text) : ""

    Rectangle {
        id: band
        visible: root.hunk
        y: 3
        width: root.width
        height: Math.max(22, header.implicitHeight)
        implicitWidth: 30 + header.implicitWidth
        color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.025)

        Text {
            id: header
            objectName: "hunkText"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 30
            anchors.verticalCenter: parent.verticalCenter
            text: root.line ? String(root.line.text) : ""
            textFormat: Text.PlainText
            font.family: Theme.monoFamily
            font.pixelSize: 11
            color: Theme.text4
            maximumLineCount: 1
            elide: Text.ElideRight
        }
    }

    DiffLineRow {
        id: plain
        visible: !root.hunk
        width: root.width
        line: root.line
    }
}
