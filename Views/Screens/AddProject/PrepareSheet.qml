import QtQuick
import Varnel.Screens

// The question before a chosen folder is prepared as a project: open while
// the question is; its first button prepares, "Cancelar" (or Escape) leaves
// the folder as it is. The window root places it once: `PrepareSheet {}`.
SheetPopup {
    id: root

    readonly property PrepareSheetModel model: PrepareSheetModel {}

    objectName: "prepareSheet"
    shown: model.open
    // Closing in any way but the first button is a no.
    onClosed: model.cancel()

    // The inside is made on the first showing and kept.
    onAboutToShow: {
        if (!root.pane.item)
            root.pane.setSource("qrc:/Varnel/Screens/AddProject/PreparePane.qml",
                                { model: root.model, focus: true })
    }
    readonly property Loader pane: contentItem as Loader
    contentItem: Loader {
        focus: true
    }
}
