import QtQuick
import Varnel.Screens
import QtQuick.Controls

// The second-opinion sheet over the window, open while the store's
// `reviewingTaskID` holds a task; closing it clears that id. The window
// root places it once: `SecondOpinionSheet {}`.
Popup {
    id: root

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Item {}

    function follow() {
        if (content.shown)
            root.open()
        else
            root.close()
    }
    Component.onCompleted: follow()
    onClosed: content.model.dismiss()

    ReviewSheet {
        id: content
        focus: true
        onShownChanged: root.follow()
    }
}
