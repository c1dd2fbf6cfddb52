import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The command palette over the window, 110 below its top, on a dim
// backdrop that closes it when pressed. It is a popup of its own above
// every sheet and alert, so the key opens it from anywhere, a modal
// question included, and the question is still there, answerable, once it
// closes. Each opening makes a new palette, so nothing of the last one
// stays; the keyboard goes back where it was when it closes.
Item {
    id: root

    readonly property bool open: Navigation.paletteOpen === true
    property Item returnFocus: null

    function show() {
        root.returnFocus = root.Window.activeFocusItem
        // Shown first, so the new palette's field takes the keyboard in a
        // popup already on screen.
        popup.open()
        loader.active = false
        loader.active = true
    }
    onOpenChanged: {
        if (root.open) {
            root.show()
            return
        }
        const palette = loader.item
        if (palette && palette.holdsFocus && root.returnFocus)
            root.returnFocus.forceActiveFocus()
        root.returnFocus = null
        popup.close()
    }
    Component.onCompleted: if (root.open) root.show()

    // A sheet or alert that opens while the palette is up takes the
    // keyboard: its question comes first, so the palette steps aside and
    // leaves the keyboard with it.
    readonly property Item focused: root.Window.activeFocusItem
    onFocusedChanged: {
        if (!root.open || !popup.visible || !root.focused)
            return
        // The popup's own item (its content's parent) counts as inside.
        const inside = popup.contentItem.parent
        for (let up = root.focused; up; up = up.parent) {
            if (up === inside)
                return
        }
        root.returnFocus = null
        Navigation.closePalette()
    }

    Popup {
        id: popup
        objectName: "palettePopup"
        parent: Overlay.overlay
        // Sheets and alerts stay at the default 0: the palette is over them
        // whichever opened first.
        z: 100
        x: 0
        y: 0
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        padding: 0
        modal: true
        dim: false
        focus: true
        // Escape and presses are the palette's own (the key filter and the
        // backdrop); the popup never closes itself behind the store's back.
        closePolicy: Popup.NoAutoClose
        background: null
        enter: Transition { MotionAnimation { property: "opacity"; from: 0; to: 1; motion: Motion.snappy } }
        exit: Transition { MotionAnimation { property: "opacity"; from: 1; to: 0; motion: Motion.snappy } }
        onClosed: loader.active = false

        // The backdrop and the palette are the popup's own content.
        Rectangle {
            objectName: "paletteBackdrop"
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, 0.25)
            Accessible.role: Accessible.Button
            Accessible.name: "Fechar a busca"
            Accessible.onPressAction: Navigation.closePalette()
            MouseArea {
                anchors.fill: parent
                enabled: root.open
                onPressed: Navigation.closePalette()
            }
        }

        Loader {
            id: loader
            objectName: "paletteLoader"
            active: false
            focus: true
            anchors.horizontalCenter: parent.horizontalCenter
            y: 110
            transformOrigin: Item.Top
            scale: Motion.reduceMotion || root.open ? 1 : 0.96
            Behavior on scale { MotionAnimation { motion: Motion.snappy } }
            sourceComponent: CommandPalette {}
        }
    }
}
