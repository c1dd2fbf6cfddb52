import QtQuick
import QtQuick.Controls
import Varnel.Screens

// The sheet "Levar pro projeto" of one task, owned by the task's top bar:
// open while its host says so (the bar's menu, or the store's deliver
// request handed to this bar); closing it in any way closes the host. Each
// opening makes a fresh pane for the task.
SheetPopup {
    id: root

    property string taskId
    property bool inDetachedWindow: false
    readonly property DeliverSheetHost host: DeliverSheetHost {
        taskId: root.taskId
        inDetachedWindow: root.inDetachedWindow
    }

    objectName: "deliverSheet"
    shown: host.shown
    // Escape belongs to the pane: only its form closes with it.
    closePolicy: Popup.NoAutoClose
    onClosed: host.close()

    // A fresh pane for the task when the sheet opens. It takes the keyboard,
    // so its Escape and Return reach it.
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
