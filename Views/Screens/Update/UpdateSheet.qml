import QtQuick
import Varnel.Screens

// The sheet "Atualizar o Varnel", open while the updater's `showing` is
// set; closing it in any way clears the flag. The window root places it
// once: `UpdateSheet {}`.
SheetPopup {
    id: root

    readonly property UpdateSheetModel model: UpdateSheetModel {}

    objectName: "updateSheet"
    shown: model.open
    onClosed: model.close()

    contentItem: UpdatePane {
        model: root.model
        focus: true
    }
}
