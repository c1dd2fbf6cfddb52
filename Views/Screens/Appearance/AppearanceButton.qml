import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The small round glass button at the home screen's top-trailing corner
// that opens the appearance popover: the colour theme and the window glass,
// the main panel's wallpaper, the island and menu-bar options, the
// terminals' text size and the sound cues. Every change is written at
// once; there is nothing to save.
PressButton {
    id: root

    objectName: "appearanceButton"
    pressScale: 0.94
    hoverEnabled: true
    implicitWidth: 34
    implicitHeight: 34
    padding: 0
    Accessible.name: "Aparência e sons"

    PlainToolTip { visible: root.hovered && !popover.visible; text: "Aparência e sons" }

    background: Item {}
    contentItem: RoundGlassLabel {
        symbol: "photo.on.rectangle.angled"
        weight: Font.Medium
        foreground: Theme.text2
        interactive: true
        size: 34
        hovered: root.hovered
        pressed: root.pressed
    }

    onClicked: popover.visible ? popover.close() : popover.open()

    Popup {
        id: popover
        objectName: "appearancePopover"
        y: root.height + 6
        x: root.width - width
        width: 430
        padding: 14
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        background: Rectangle {
            color: Theme.panel
            radius: 14
            border.color: Theme.hairline
        }
        // Kept inside the window; a window too short for it scrolls it.
        property real room: 0
        height: room > 0 ? Math.min(implicitHeight, room) : implicitHeight
        onAboutToShow: room = root.Window.height > 0
                       ? root.Window.height - root.mapToItem(null, 0, root.height + 6).y - 8 : 0
        contentItem: Flickable {
            implicitWidth: contentItem.childrenRect.width
            implicitHeight: contentItem.childrenRect.height
            contentWidth: contentItem.childrenRect.width
            contentHeight: contentItem.childrenRect.height
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            Loader {
                active: popover.visible
                sourceComponent: AppearancePopover {}
            }
        }
    }
}
