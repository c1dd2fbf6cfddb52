import QtQuick
import Varnel.Design

// The capsule label of the chip row's buttons and menus: a leading view, a
// text (none when empty) and, for a chip that opens a menu, a small chevron.
// `on` marks an active choice; `hoverable` chips light up under the pointer.
// Only a label: the owner wraps it in a button or a menu and names it.
// The chip's children are its leading view:
//   HomeChip { text: "main"; mono: true; SymbolIcon { symbol: "arrow.triangle.branch" } }
Rectangle {
    id: root

    property string text
    property bool chevron: false
    property bool on: false
    property bool mono: false
    property bool hoverable: true
    default property alias leading: leadingSlot.data
    readonly property bool hover: hoverable && pointer.hovered
    readonly property bool lit: on || hover

    // The room around the text: padding, the leading view, the chevron and
    // the gaps between the shown pieces.
    readonly property real around: 18 + (leadingSlot.visible ? leadingSlot.width : 0)
        + (chevronIcon.visible ? chevronIcon.implicitWidth : 0)
        + 6 * Math.max(0, (leadingSlot.visible ? 1 : 0) + (label.visible ? 1 : 0) + (chevronIcon.visible ? 1 : 0) - 1)

    implicitWidth: around + (label.visible ? label.implicitWidth : 0)
    implicitHeight: 26
    radius: height / 2
    color: on ? Theme.selected : hover ? Theme.hover : "transparent"
    Behavior on color { MotionColorAnimation { motion: Motion.easeOut(0.12) } }

    HoverHandler { id: pointer }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6

        Item {
            id: leadingSlot
            anchors.verticalCenter: parent.verticalCenter
            width: childrenRect.width
            height: childrenRect.height
            visible: children.length > 0
        }
        Text {
            id: label
            objectName: "chipText"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.text.length > 0
            width: Math.min(implicitWidth, Math.max(0, root.width - root.around))
            text: root.text
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideMiddle
            font.family: root.mono ? Theme.monoFamily : Theme.fontFamily
            font.pixelSize: root.mono ? 11 : 12
            font.weight: root.mono ? Font.Normal : Font.Medium
            color: root.lit ? Theme.text2 : Theme.text3
        }
        SymbolIcon {
            id: chevronIcon
            anchors.verticalCenter: parent.verticalCenter
            visible: root.chevron
            symbol: "chevron.down"
            size: 7.5
            font.weight: Font.Bold
            color: Theme.text4
        }
    }
}
