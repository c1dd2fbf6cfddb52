import QtQuick
import Varnel.Design
import Varnel.Screens

// The command palette's place over a dim backdrop, until the palette itself
// comes: a box titled "Procurar". It takes the keyboard while open, so
// Escape closes it, as does a click anywhere outside the box; the keyboard
// then goes back where it was.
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
            box.forceActiveFocus()
            return
        }
        if (box.activeFocus && root.returnFocus)
            root.returnFocus.forceActiveFocus()
        root.returnFocus = null
    }

    Rectangle {
        objectName: "paletteBackdrop"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.25)
        MouseArea {
            anchors.fill: parent
            enabled: root.open
            onPressed: Navigation.closePalette()
        }
    }

    Rectangle {
        id: box
        objectName: "palette"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 110
        width: 560
        height: 180
        radius: 14
        color: Theme.panel
        border.color: Theme.hairline
        Keys.onEscapePressed: Navigation.closePalette()
        // A click inside the box is the box's.
        MouseArea { anchors.fill: parent }
        ScreenSlot {
            anchors.fill: parent
            symbol: "magnifyingglass"
            title: "Procurar"
        }
    }
}
