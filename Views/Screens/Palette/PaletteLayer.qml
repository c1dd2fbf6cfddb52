import QtQuick
import Varnel.Design
import Varnel.Screens

// The command palette over the window, 110 below its top, on a dim
// backdrop that closes it when pressed. Each opening makes a new palette,
// so nothing of the last one stays; the keyboard goes back where it was
// when it closes.
Item {
    id: root

    readonly property bool open: Navigation.paletteOpen === true
    property Item returnFocus: null

    visible: opacity > 0
    opacity: root.open ? 1 : 0
    Behavior on opacity { MotionAnimation { motion: Motion.snappy } }

    onOpenChanged: {
        if (root.open) {
            root.returnFocus = root.Window.activeFocusItem
            loader.active = false
            loader.active = true
            return
        }
        const palette = loader.item
        if (palette && palette.holdsFocus && root.returnFocus)
            root.returnFocus.forceActiveFocus()
        root.returnFocus = null
    }
    onVisibleChanged: {
        if (!root.visible)
            loader.active = false
    }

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
        anchors.horizontalCenter: parent.horizontalCenter
        y: 110
        transformOrigin: Item.Top
        scale: Motion.reduceMotion || root.open ? 1 : 0.96
        Behavior on scale { MotionAnimation { motion: Motion.snappy } }
        sourceComponent: CommandPalette {}
    }
}
