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
    onAboutToShow: {
        if (!root.pane.item)
            root.pane.setSource("qrc:/Varnel/Screens/Update/UpdatePane.qml", { model: root.model, focus: true })
    }

    readonly property Loader pane: contentItem as Loader
    contentItem: Loader {
        focus: true
    }
}
