import QtQuick
import QtQuick.Controls
import Varnel.Design

// A modal sheet over the window's content, centred, dimming what is behind.
// Closing it in any way (Escape, the close button) calls `closed`, which
// clears the store field that presents it.
Popup {
    id: root

    anchors.centerIn: Overlay.overlay
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    background: Rectangle {
        color: Theme.panel
        radius: 14
        border.color: Theme.hairline
    }
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.25) }
}
