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
    implicitHeight: row.shownItem ? row.shownItem.implicitHeight : 0
    height: implicitHeight

    // A row made for a freshly shown list enters; a row taken back from the
    // list's pool simply appears.
    Cascade {
        target: row
        index: row.position
        since: new Date(row.changes.shownAt)
    }
    ListView.onReused: row.opacity = 1

    // The list takes rows back and hands them out again for other
    // segments. A row keeps the item it made for each kind and shows the one
    // of its present kind, so a row that held a line and now holds a block
    // (or the other way round) does not make its item anew while the list
    // scrolls. Each kind's inputs follow the row only while it is of that
    // kind; a hidden item keeps what it last showed.
    readonly property string family: row.kind === "line" || row.kind === "block" ? row.kind : "other"
    property int lineIndex: -1
    property int blockIndex: -1
    property string otherKind: ""
    property int foldStart: -1
    property int foldCount: 0
    property var noteLine: ({ kind: "info", text: "" })
    function follow() {
        if (row.kind === "line") {
            row.lineIndex = row.segmentIndex
        } else if (row.kind === "block") {
            row.blockIndex = row.segmentIndex
        } else if (row.kind === "fold") {
            row.otherKind = "fold"
            row.foldStart = row.segmentIndex
            row.foldCount = row.count
        } else {
            row.otherKind = "note"
            row.noteLine = { kind: row.lineKind, text: row.text }
        }
    }
    onKindChanged: row.follow()
    onSegmentIndexChanged: row.follow()
    onCountChanged: row.follow()
    onLineKindChanged: row.follow()
    onTextChanged: row.follow()
    Component.onCompleted: {
        row.follow()
        row.wake()
    }

    readonly property Item shownItem: row.family === "line" ? lineLoader.item
        : row.family === "block" ? blockLoader.item : otherLoader.item

    Loader {
        id: lineLoader
        width: row.width
        active: false
        visible: row.family === "line"
        sourceComponent: row.changes.sideBySide ? pair : unified
    }
    Loader {
        id: blockLoader
        width: row.width
        active: false
        visible: row.family === "block"
        sourceComponent: block
    }
    Loader {
        id: otherLoader
        width: row.width
        active: false
        visible: row.family === "other"
        sourceComponent: row.otherKind === "fold" ? fold : row.otherKind === "note" ? note : null
    }
    // made the first time the row is of that kind, kept from then on
    onFamilyChanged: row.wake()
    function wake() {
        if (row.family === "line")
            lineLoader.active = true
        else if (row.family === "block")
            blockLoader.active = true
        else
            otherLoader.active = true
    }

    Component {
        id: unified
        DiffCell {
            objectName: "unifiedCell"
            side: "unified"
            taskId: row.changes.taskId
            doc: row.card.doc
            index: row.lineIndex
        }
    }
    Component {
        id: pair
        SidePairRow {
            objectName: "pairRow"
            taskId: row.changes.taskId
            doc: row.card.doc
            leftLine: row.lineIndex
            rightLine: row.lineIndex
        }
    }
    Component {
        id: block
        DiffBlockView {
            objectName: "blockView"
            taskId: row.changes.taskId
            doc: row.card.doc
            block: row.blockIndex
            demo: row.changes.demo
            sideBySide: row.changes.sideBySide
            isCurrent: row.changes.current === row.blockIndex
            canRevert: row.card.canRevert
        }
    }
    Component {
        id: fold
        FoldRow {
            objectName: "foldRow"
            count: row.foldCount
            onAction: row.card.unfold(row.foldStart)
        }
    }
    Component {
        id: note
        NoteRow {
            objectName: "noteRow"
            line: row.noteLine
        }
    }
}
