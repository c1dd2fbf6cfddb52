import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// A modal sheet over the window's content, centred, dimming what is behind.
// It is open while `shown` (bound to the store field that presents it) is
// true; closing it in any way (Escape, a button) must clear that field, in
// onClosed. Opening and closing go through open()/close() so the binding of
// `shown` stays in place for the next time.
Popup {
    id: root

    property bool shown: false
    onShownChanged: shown ? open() : close()
    Component.onCompleted: if (shown) open()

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
    Overlay.modal: SheetBackdrop {}
}
