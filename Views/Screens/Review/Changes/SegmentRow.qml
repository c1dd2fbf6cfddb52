pragma ComponentBehavior: Bound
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
    required property int oldNumber
    required property int newNumber
    // the list's entrance clock
    property CascadeClock clock: null

    readonly property DiffCardModel card: changes.card

    objectName: "segment-" + segmentId
    implicitHeight: row.shownItem ? row.shownItem.implicitHeight : 0
    height: implicitHeight

    // A row made for a freshly shown list enters; a row taken back from the
    // list's pool simply appears.
    Cascade {
        id: entrance
        target: row
        clock: row.clock
        index: row.position
        since: new Date(row.changes.shownAt)
    }
    ListView.onReused: entrance.finish()

    // The list takes rows back and hands them out again for other
    // segments. A row keeps the item it made for each kind and shows the one
    // of its present kind, so a row that held a line and now holds a block
    // (or the other way round) does not make its item anew while the list
    // scrolls. Each kind's inputs follow the row only while it is of that
    // kind; a hidden item keeps what it last showed.
    readonly property string family: row.kind === "line" || row.kind === "block" ? row.kind : "other"
    property int lineIndex: -1
    property string lineKindShown: "ctx"
    property string lineText: ""
    property int lineOld: -1
    property int lineNew: -1
    property int blockIndex: -1
    property string otherKind: ""
    property int foldStart: -1
    property int foldCount: 0
    property var noteLine: ({ kind: "info", text: "" })
    function follow() {
        if (row.kind === "line") {
            row.lineIndex = row.segmentIndex
            row.lineKindShown = row.lineKind
            row.lineText = row.text
            row.lineOld = row.oldNumber
            row.lineNew = row.newNumber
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
    onOldNumberChanged: row.follow()
    onNewNumberChanged: row.follow()
    Component.onCompleted: {
        row.complete = true
        row.follow()
        row.wake()
    }
    // The roles arrive one by one while the row is made; until it is
    // complete its kind is not known, and a part made for the kind it
    // seemed to have on the way would be made for nothing.
    property bool complete: false

    // made the first time the row is of that kind, kept from then on
    property Item lineItem: null
    property Item blockItem: null
    property Item otherItem: null
    property Component lineMade: null
    property Component otherMade: null
    readonly property Item shownItem: row.family === "line" ? row.lineItem
        : row.family === "block" ? row.blockItem : row.otherItem
    readonly property bool sideBySide: row.changes.sideBySide
    onFamilyChanged: row.wake()
    onSideBySideChanged: row.wake()
    onOtherKindChanged: row.wake()
    function wake() {
        if (!row.complete)
            return
        if (row.family === "line") {
            const maker = row.sideBySide ? pair : unified
            if (row.lineItem && row.lineMade !== maker) {
                row.lineItem.visible = false
                row.lineItem.destroy()
                row.lineItem = null
            }
            if (!row.lineItem) {
                row.lineItem = maker.createObject(row) as Item
                row.lineMade = maker
            }
        } else if (row.family === "block") {
            if (!row.blockItem)
                row.blockItem = block.createObject(row) as Item
        } else {
            const maker = row.otherKind === "fold" ? fold : note
            if (row.otherItem && row.otherMade !== maker) {
                row.otherItem.visible = false
                row.otherItem.destroy()
                row.otherItem = null
            }
            if (!row.otherItem) {
                row.otherItem = maker.createObject(row) as Item
                row.otherMade = maker
            }
        }
    }

    Component {
        id: unified
        DiffCell {
            objectName: "unifiedCell"
            width: row.width
            visible: row.family === "line"
            side: "unified"
            taskId: row.changes.taskId
            file: row.card.shown.path
            kind: row.lineKindShown
            text: row.lineText
            oldNumber: row.lineOld
            newNumber: row.lineNew
            highlights: []
        }
    }
    Component {
        id: pair
        SidePairRow {
            objectName: "pairRow"
            width: row.width
            visible: row.family === "line"
            taskId: row.changes.taskId
            file: row.card.shown.path
            // an unchanged line: the same line on both sides
            leftIndex: row.lineIndex
            leftKind: row.lineKindShown
            leftText: row.lineText
            leftOldNumber: row.lineOld
            leftNewNumber: row.lineNew
            leftHighlights: []
            rightIndex: row.lineIndex
            rightKind: row.lineKindShown
            rightText: row.lineText
            rightOldNumber: row.lineOld
            rightNewNumber: row.lineNew
            rightHighlights: []
        }
    }
    Component {
        id: block
        DiffBlockView {
            objectName: "blockView"
            width: row.width
            visible: row.family === "block"
            taskId: row.changes.taskId
            diff: row.card.shown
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
            width: row.width
            visible: row.family === "other"
            count: row.foldCount
            onAction: row.card.unfold(row.foldStart)
        }
    }
    Component {
        id: note
        NoteRow {
            objectName: "noteRow"
            width: row.width
            visible: row.family === "other"
            line: row.noteLine
        }
    }
}
