import QtQuick
import Varnel.Screens

// The profile editor as a modal sheet over the agents screen, open while the
// screen edits a profile; closing it by any means ends the editing (and a
// new profile the editor did not save is gone with it).
SheetPopup {
    id: root

    required property AgentsScreenModel screen
    property string avatar

    objectName: "profileEditorSheet"
    shown: screen.editing
    onClosed: root.screen.endEditing()

    // A new editor, and so a new draft, for every opening.
    Loader {
        id: loader
        active: root.opened || root.visible
        sourceComponent: ProfileEditor {}
        onLoaded: {
            const pane = loader.item as ProfileEditor
            pane.avatar = Qt.binding(() => root.avatar)
            pane.edit(root.screen.editingProfile)
        }
    }
    Connections {
        target: loader.item as ProfileEditor
        function onCloseRequested() { root.close() }
    }
}
