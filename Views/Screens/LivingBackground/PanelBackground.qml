import QtQuick
import Varnel.Design
import Varnel.Screens

// The main panel's backdrop behind every screen: the plain panel colour
// and, while the store has a processed wallpaper, the living background
// over it, veiled lightly on the home screen and heavily elsewhere. It
// fades in and out with the picture.
Item {
    id: root

    property size notch: Qt.size(0, 0)

    Rectangle {
        anchors.fill: parent
        color: Theme.panel
    }

    LivingWallpaper {
        id: living
        objectName: "livingWallpaper"
        anchors.fill: parent
        notch: root.notch
        live: Motion.live && Window.active
        light: !Theme.dark
        pointer: hover.hovered ? hover.point.position : Qt.point(-1, -1)
        opacity: hasPicture ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 500; easing.type: Easing.InOutQuad } }

        HoverHandler {
            id: hover
            enabled: living.moving
        }
    }
}
