import QtQuick
import Varnel.Screens

// One row of the diff for one display segment: an unchanged line (unified,
// or the same line on both sides), a whole changed block, a fold of
// unchanged lines, or a note. The first rows of a freshly shown list enter
// one after another.
Item {
    id: row

    required property ChangesModel changes
    required property string segmentId
    required property string kind
    required property int segmentIndex
    required property int count
    required property int position
    required property string lineKind
    required property string text

    readonly property DiffCardModel card: changes.card

    objectName: "segment-" + segmentId
    implicitHeight: shown.implicitHeight
    height: implicitHeight

    // A row made for a freshly shown list enters; a row taken back from the
    // list's pool simply appears.
    Cascade {
        target: row
        index: row.position
        since: new Date(row.changes.shownAt)
    }
    ListView.onReused: row.opacity = 1

    Loader {
        id: shown
        width: row.width
        sourceComponent: row.kind === "block" ? block
            : row.kind === "fold" ? fold
            : row.kind === "note" ? note
            : row.changes.sideBySide ? pair : unified
    }

    Component {
        id: unified
        DiffCell {
            taskId: row.changes.taskId
            doc: row.card.doc
            index: row.segmentIndex
            side: "unified"
        }
    }
    Component {
        id: pair
        SidePairRow {
            taskId: row.changes.taskId
            doc: row.card.doc
            leftLine: row.segmentIndex
            rightLine: row.segmentIndex
        }
    }
    Component {
        id: block
        DiffBlockView {
            taskId: row.changes.taskId
            demo: row.changes.demo
            doc: row.card.doc
            block: row.segmentIndex
            sideBySide: row.changes.sideBySide
            isCurrent: row.changes.current === row.segmentIndex
            canRevert: row.card.canRevert
        }
    }
    Component {
        id: fold
        FoldRow {
            objectName: "foldRow"
            count: row.count
            onAction: row.card.unfold(row.segmentIndex)
        }
    }
    Component {
        id: note
        NoteRow {
            line: ({ kind: row.lineKind, text: row.text })
        }
    }
}
