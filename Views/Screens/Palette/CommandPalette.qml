import QtQuick
import Varnel.Design
import Varnel.Screens

// The palette: the search bar, the result list and the footer, with the
// actions panel floating over its lower right corner. What it shows and
// does is PaletteModel's; this only lays it out.
Item {
    id: root
    objectName: "palette"

    readonly property bool holdsFocus: bar.fieldFocused
    readonly property PaletteModel model: palette

    width: 640
    height: column.implicitHeight
    Accessible.role: Accessible.Dialog
    Accessible.name: "Procurar"

    PaletteModel {
        id: palette
        keyWindow: root.Window.window
    }

    SoftShadow {
        anchors.fill: surface
        radius: 20
        spread: 26
        offset: 12
        strength: 0.3
    }
    Rectangle {
        id: surface
        anchors.fill: parent
        radius: 20
        color: Qt.rgba(Theme.panel.r, Theme.panel.g, Theme.panel.b, 0.82 * Theme.panel.a + 0.18)
        border.width: 1
        border.color: Theme.hairline
    }
    // A press inside the panel is the panel's, not the backdrop's.
    MouseArea { anchors.fill: parent }

    Column {
        id: column
        width: parent.width

        PaletteSearchBar {
            id: bar
            width: parent.width
            palette: palette
        }
        Rectangle {
            width: parent.width
            height: 1
            color: Theme.hairline
        }
        PaletteList {
            width: parent.width
            palette: palette
        }
        PaletteFooter {
            width: parent.width
            palette: palette
        }
    }

    PaletteActionsPanel {
        id: panel
        readonly property bool shown: palette.showingActions && palette.hasCurrent
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 44
        palette: palette
        outerRadius: 20
        padding: 6
        visible: opacity > 0
        opacity: shown ? 1 : 0
        scale: shown || Motion.reduceMotion ? 1 : 0.96
        transformOrigin: Item.BottomRight
        Behavior on opacity { MotionAnimation { motion: Motion.snappy } }
        Behavior on scale { MotionAnimation { motion: Motion.snappy } }
    }
}
