import QtQuick
import Varnel.Screens
import QtQuick.Controls

// The second-opinion sheet over a window, open while the store's
// `reviewingTaskID` holds a task asked for in this window; closing it clears
// that id. The main window places it once: `SecondOpinionSheet {}`; a task's
// detached window places its own with the window's task. Its inside is made
// on the first showing and kept.
Popup {
    id: root

    objectName: "secondOpinionSheet"

    // The task of the detached window this sheet is in; "" in the main window.
    property string detachedTaskId
    readonly property ReviewSheetModel model: ReviewSheetModel {
        detachedTaskId: root.detachedTaskId
        onShownChanged: root.follow()
    }
    // Follows the model only once made, when it knows its window.
    property bool made: false

    parent: Overlay.overlay
    // Centred over the main panel, where the content is (over the window
    // when it has none).
    readonly property rect box: IslandPlace.sheetBox(Qt.size(parent ? parent.width : 0, parent ? parent.height : 0),
                                                     Qt.size(width, height), Qt.rect(0, 0, 0, 0),
                                                     IslandPlace.panel.width >= 0 && parent ? IslandPlace.panelFor(parent)
                                                                                            : Qt.rect(0, 0, 0, 0))
    x: box.x
    y: box.y
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Item {}
    // Dims the window behind it, as every sheet does.
    Overlay.modal: SheetBackdrop {}
    // The menus' keys wait while it is up, as behind every sheet.
    onVisibleChanged: Sheets.shown(root, visible)

    function follow() {
        if (!root.made)
            return
        if (root.model.shown)
            root.open()
        else
            root.close()
    }
    Component.onCompleted: {
        root.made = true
        follow()
    }
    // Closed by the person (not because the request went away or moved to
    // the other window): the request ends.
    onClosed: if (root.model.shown) root.model.dismiss()

    onAboutToShow: {
        if (!root.pane.item)
            root.pane.setSource("qrc:/Varnel/Screens/SecondOpinion/ReviewSheet.qml",
                                { model: root.model, focus: true })
    }
    readonly property Loader pane: contentItem as Loader
    contentItem: Loader {
        focus: true
    }
}
