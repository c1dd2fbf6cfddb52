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

    // The row's data goes to the loaded item through bindings, so the
    // components stay free of outside names. Each binding holds only while
    // the item of its own kind is the one loaded.
    readonly property string loaded: shown.status === Loader.Ready ? shown.item.objectName : ""
    readonly property bool lineOrBlock: loaded === "unifiedCell" || loaded === "pairRow" || loaded === "blockView"
    Binding { target: row.lineOrBlock ? shown.item : null; property: "taskId"; value: row.changes.taskId; restoreMode: Binding.RestoreNone }
    Binding { target: row.lineOrBlock ? shown.item : null; property: "doc"; value: row.card.doc; restoreMode: Binding.RestoreNone }
    Binding { target: row.loaded === "unifiedCell" ? shown.item : null; property: "index"; value: row.segmentIndex; restoreMode: Binding.RestoreNone }
    Binding { target: row.loaded === "pairRow" ? shown.item : null; property: "leftLine"; value: row.segmentIndex; restoreMode: Binding.RestoreNone }
    Binding { target: row.loaded === "pairRow" ? shown.item : null; property: "rightLine"; value: row.segmentIndex; restoreMode: Binding.RestoreNone }
    Binding { target: row.loaded === "blockView" ? shown.item : null; property: "block"; value: row.segmentIndex; restoreMode: Binding.RestoreNone }
    Binding { target: row.loaded === "blockView" ? shown.item : null; property: "demo"; value: row.changes.demo; restoreMode: Binding.RestoreNone }
    Binding { target: row.loaded === "blockView" ? shown.item : null; property: "sideBySide"; value: row.changes.sideBySide; restoreMode: Binding.RestoreNone }
    Binding { target: row.loaded === "blockView" ? shown.item : null; property: "isCurrent"; value: row.changes.current === row.segmentIndex; restoreMode: Binding.RestoreNone }
    Binding { target: row.loaded === "blockView" ? shown.item : null; property: "canRevert"; value: row.card.canRevert; restoreMode: Binding.RestoreNone }
    Binding { target: row.loaded === "foldRow" ? shown.item : null; property: "count"; value: row.count; restoreMode: Binding.RestoreNone }
    Binding { target: row.loaded === "noteRow" ? shown.item : null; property: "line"; value: ({ kind: row.lineKind, text: row.text }); restoreMode: Binding.RestoreNone }
    Connections {
        target: row.loaded === "foldRow" ? shown.item : null
        ignoreUnknownSignals: true
        function onAction() { row.card.unfold(row.segmentIndex) }
    }

    Component {
        id: unified
        DiffCell { objectName: "unifiedCell"; side: "unified" }
    }
    Component {
        id: pair
        SidePairRow { objectName: "pairRow" }
    }
    Component {
        id: block
        DiffBlockView { objectName: "blockView" }
    }
    Component {
        id: fold
        FoldRow { objectName: "foldRow" }
    }
    Component {
        id: note
        NoteRow { objectName: "noteRow" }
    }
}
