import QtQuick
import Varnel.Screens

// The project's settings while they hold the project memory and the saved
// prompts: open while the store edits a project's settings; "Salvar" stores
// both, "Cancelar" (or Escape) drops the edits. The window root places it
// once.
SheetPopup {
    id: root

    readonly property SavedPromptRowsModel rows: SavedPromptRowsModel { followsEditing: true }
    readonly property ProjectSettingsDraft draft: ProjectSettingsDraft { prompts: root.rows }

    objectName: "savedPromptsSheet"
    shown: rows.editing
    onClosed: rows.finishEditing()

    // The inside is made on the first showing and kept: settings nobody
    // opened cost the window nothing.
    onAboutToShow: {
        if (!root.pane.item)
            root.pane.setSource("qrc:/Varnel/Screens/SavedPrompts/SavedPromptsPane.qml",
                                { rows: root.rows, draft: root.draft })
    }
    readonly property Loader pane: contentItem as Loader
    contentItem: Loader {}
    Connections {
        target: root.pane.item as SavedPromptsPane
        // Closes once the save is on disk; a failed write keeps the sheet
        // open with its reason shown, the edits still there.
        function onSaveRequested() {
            if (!root.draft.save())
                root.rows.finishEditing()
        }
        function onCancelRequested() { root.rows.finishEditing() }
    }
    Connections {
        target: root.draft
        function onSaved(onDisk: bool) {
            if (onDisk)
                root.rows.finishEditing()
        }
    }
}
