import QtQuick
import QtQuick.Templates as T
import Varnel.Design

// The check box of the whole app: a small rounded square. Ticked (or partly
// ticked), it is filled with the accent and carries a white tick (or dash);
// empty, it shows a grey edge that stands out on every sheet of both
// appearances. With the keyboard's focus a ring surrounds it; disabled, the
// whole is faded.
Item {
    id: root

    required property T.CheckBox control
    readonly property int tick: root.control.checkState

    implicitWidth: 16
    implicitHeight: 16
    opacity: root.control.enabled ? 1 : 0.4

    FocusRing {
        objectName: "checkFocusRing"
        anchors.fill: box
        shapeRadius: box.radius
        visible: root.control.visualFocus
    }
    Rectangle {
        id: box
        objectName: "checkBox"
        anchors.fill: parent
        radius: 4
        color: root.tick !== Qt.Unchecked
               ? (root.control.down ? Qt.darker(Theme.accent, 1.12) : Theme.accent)
               : Theme.dark ? Qt.rgba(1, 1, 1, root.control.down ? 0.12 : 0.06) : "#FFFFFF"
        border.width: root.tick !== Qt.Unchecked ? 0 : 1.5
        border.color: root.control.hovered || root.control.down ? Theme.text3 : Theme.text4
        Behavior on color { MotionColorAnimation { motion: Motion.snappy } }
    }
    SymbolIcon {
        anchors.centerIn: parent
        visible: root.tick === Qt.Checked
        symbol: "checkmark"
        size: 13
        font.weight: Font.Bold
        color: "#FFFFFF"
    }
    Rectangle {
        anchors.centerIn: parent
        visible: root.tick === Qt.PartiallyChecked
        width: 8
        height: 2
        radius: 1
        color: "#FFFFFF"
    }
}
