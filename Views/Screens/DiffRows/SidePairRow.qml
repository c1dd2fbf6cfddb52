import QtQuick
import Varnel.Design
import Varnel.Screens

// One row of the side-by-side view: the old line on the left, the new line
// on the right, a hairline between them, both halves as tall as the taller.
// The host passes: taskId, doc (the DiffDoc), leftLine and rightLine (line
// indexes in doc.lines, -1 for an empty half; an unchanged line has the
// same index on both sides).
Item {
    id: root

    property string taskId
    property var doc: null
    property int leftLine: -1
    property int rightLine: -1

    readonly property real half: Math.max(0, (root.width - 22) / 2)

    implicitHeight: Math.max(leftCell.implicitHeight, rightCell.implicitHeight)

    Rectangle {
        width: root.half
        height: root.height
        visible: root.leftLine < 0
        color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.025)
    }
    DiffCell {
        id: leftCell
        width: root.half
        height: root.height
        visible: root.leftLine >= 0
        taskId: root.taskId
        doc: root.doc
        index: root.leftLine
        side: "left"
    }
    Rectangle {
        x: root.half + 10.5
        width: 1
        height: root.height
        color: Theme.hairline
    }
    Rectangle {
        x: root.half + 22
        width: root.half
        height: root.height
        visible: root.rightLine < 0
        color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.025)
    }
    DiffCell {
        id: rightCell
        x: root.half + 22
        width: root.half
        height: root.height
        visible: root.rightLine >= 0
        taskId: root.taskId
        doc: root.doc
        index: root.rightLine
        side: "right"
    }
}
