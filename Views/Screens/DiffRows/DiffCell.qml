import QtQuick
import Varnel.Screens

// One line of a diff document in the unified column or in one half of the
// side-by-side view, drawn through the comment-aware row.
// The host passes: taskId (the task's id), doc (the file's DiffDoc),
// index (the line's index in doc.lines), side ("unified", "left" or "right").
Item {
    id: root

    property string taskId
    property var doc: null
    property int index: 0
    property string side: "unified"

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    DiffCellModel {
        id: cell
        doc: root.doc
        index: root.index
        side: root.side
    }

    CommentableDiffRow {
        id: row
        width: root.width
        height: root.height
        taskId: root.taskId
        file: cell.file
        line: cell.line
        number: cell.number
        numberSide: cell.numberSide
        highlights: cell.highlights
        oldNumber: cell.oldNumber
        newNumber: cell.newNumber
        gutter: cell.gutter
        wrap: true
        allowComments: cell.allowComments
    }
}
