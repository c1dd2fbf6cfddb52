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

    contentItem: Loader {
        active: root.made
        focus: true
        sourceComponent: DeliveryQueuePane {
            focus: true
            model: root.model
            onCloseRequested: root.close()
        }
    }
}
