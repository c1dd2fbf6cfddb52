import QtQuick
import Varnel.Screens

// The sheet "Atualizar o Varnel", open while the updater's `showing` is
// set; closing it in any way clears the flag. The window root places it
// once: `UpdateSheet {}`. Its pane is made on its first showing and kept:
// most starts never show it.
SheetPopup {
    id: root

    readonly property UpdateSheetModel model: UpdateSheetModel {}

    objectName: "updateSheet"
    shown: model.open
    onClosed: model.close()
    onAboutToShow: pane.active = true

    contentItem: Loader {
        id: pane
        active: false
        focus: true
        sourceComponent: UpdatePane {
            model: root.model
            focus: true
        }
    }
}
