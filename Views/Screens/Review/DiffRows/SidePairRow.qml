import QtQuick
import Varnel.Design
import Varnel.Screens

// One row of the side-by-side view: the old line on the left, the new line
// on the right, a hairline between them, both halves as tall as the taller.
// The host passes: taskId, file (the document's path), and each half's line
// as a side-by-side lines model's roles (leftIndex, leftKind, leftText,
// leftOldNumber, leftNewNumber, leftHighlights, and the same for the right);
// an index of -1 is an empty half. An unchanged line is the same line on
// both sides.
Item {
    id: root

    property string taskId
    property string file
    required property int leftIndex
    required property string leftKind
    required property string leftText
    required property int leftOldNumber
    required property int leftNewNumber
    required property var leftHighlights
    required property int rightIndex
    required property string rightKind
    required property string rightText
    required property int rightOldNumber
    required property int rightNewNumber
    required property var rightHighlights

    readonly property real half: Math.max(0, (root.width - 22) / 2)

    implicitHeight: Math.max(leftCell.implicitHeight, rightCell.implicitHeight)

    Rectangle {
        width: root.half
        height: root.height
        visible: root.leftIndex < 0
        color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.025)
    }
    DiffCell {
        id: leftCell
        width: root.half
        height: root.height
        visible: root.leftIndex >= 0
        taskId: root.taskId
        file: root.file
        kind: root.leftKind
        text: root.leftText
        oldNumber: root.leftOldNumber
        newNumber: root.leftNewNumber
        highlights: root.leftHighlights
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
        visible: root.rightIndex < 0
        color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.025)
    }
    DiffCell {
        id: rightCell
        x: root.half + 22
        width: root.half
        height: root.height
        visible: root.rightIndex >= 0
        taskId: root.taskId
        file: root.file
        kind: root.rightKind
        text: root.rightText
        oldNumber: root.rightOldNumber
        newNumber: root.rightNewNumber
        highlights: root.rightHighlights
        side: "right"
    }
}
