pragma ComponentBehavior: Bound
import QtQuick

// A soft shadow under a rounded card, drawn as a few widening rings of
// faint black (no blur effect needed): `spread` wide, `offset` down, at
// most `strength` dark under the card.
Item {
    id: root

    property real radius: 20
    property real spread: 16
    property real offset: 6
    property real strength: 0.25
    readonly property int rings: 14

    Repeater {
        model: root.rings
        delegate: Rectangle {
            required property int index
            readonly property real grow: root.spread * (index + 1) / root.rings
            x: -grow
            y: root.offset - grow
            width: root.width + 2 * grow
            height: root.height + 2 * grow
            radius: root.radius + grow
            color: Qt.rgba(0, 0, 0, root.strength / root.rings)
        }
    }
}
