import QtQuick
import Varnel.Screens

// One line of a diff in the unified column or in one half of the
// side-by-side view, drawn through the comment-aware row.
// The host passes: taskId (the task's id), file (the document's path), the
// line's kind, text, oldNumber and newNumber (-1 when none) and highlights
// (a lines model's roles), and side ("unified", "left" or "right").
Item {
    id: root

    property string taskId
    property string file
    required property string kind
    required property string text
    required property int oldNumber
    required property int newNumber
    required property var highlights
    property string side: "unified"

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    DiffCellModel {
        id: cell
        kind: root.kind
        oldLine: root.oldNumber
        newLine: root.newNumber
        side: root.side
    }

    CommentableDiffRow {
        id: row
        width: root.width
        height: root.height
        taskId: root.taskId
        file: root.file
        line: ({ kind: root.kind, text: root.text })
        number: cell.number
        numberSide: cell.numberSide
        highlights: root.highlights
        oldNumber: cell.oldNumber
        newNumber: cell.newNumber
        gutter: cell.gutter
        wrap: true
        allowComments: cell.allowComments
    }
}
