import QtQuick
import QtQuick.Controls
import Varnel.Screens

// The sheet "Levar pro projeto", open while the store's `deliverRequest`
// names a task; closing it in any way clears the request. Each opening
// makes a fresh pane for the task named then. The window root places it
// once: `DeliverSheet {}`.
SheetPopup {
    id: root

    readonly property DeliverSheetHost host: DeliverSheetHost {}

    objectName: "deliverSheet"
    shown: host.shown
    // Escape belongs to the pane: only its form closes with it.
    closePolicy: Popup.NoAutoClose
    onClosed: host.close()

    // A fresh pane for the task named when the sheet opens. It takes the
    // keyboard, so its Escape and Return reach it.
    function attach(pane: DeliverPane) {
        pane.taskId = root.host.taskId
        pane.closeRequested.connect(root.host.close)
        pane.focus = true
    }

    contentItem: Loader {
        active: root.host.shown
        focus: true
        source: "qrc:/Varnel/Screens/Deliver/DeliverPane.qml"
        onLoaded: root.attach(item as DeliverPane)
    }
}
