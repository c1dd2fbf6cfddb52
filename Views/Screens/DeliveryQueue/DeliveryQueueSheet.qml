import QtQuick
import QtQuick.Controls
import Varnel.Screens

// The sheet "Levar várias pro projeto", open while the store's
// `deliveryQueueProjectID` names a project; closing it in any way clears
// that field. The window root places it once: `DeliveryQueueSheet {}`.
SheetPopup {
    id: root

    readonly property DeliveryQueueSheetModel model: DeliveryQueueSheetModel {
        onDismissRequested: root.close()
    }

    objectName: "deliveryQueueSheet"
    shown: model.shown
    closePolicy: Popup.NoAutoClose
    onClosed: model.closed()

    // The pane is made on the first showing and kept: a sheet nobody opened
    // costs the window's first frame nothing.
    onAboutToShow: {
        if (!root.pane.item)
            root.pane.setSource("qrc:/Varnel/Screens/DeliveryQueue/DeliveryQueuePane.qml",
                                { model: root.model, focus: true })
    }
    readonly property Loader pane: contentItem as Loader
    contentItem: Loader {
        focus: true
    }
    Connections {
        target: root.pane.item as DeliveryQueuePane
        function onCloseRequested() { root.close() }
    }
}
