import QtQuick
import Varnel.Design

// A ring with a tapering tail that turns once every 1.6 s, in steps of the
// shared motion clock (in a window of its own where it can be), and begins
// its turn again from angle 0 when the diameter changes.
// The ring is made only while shown: many wait hidden (one in each task row).
Item {
    id: root

    property color color: Theme.blue
    property real diameter: 16

    implicitWidth: diameter
    implicitHeight: diameter

    // A loader of a set size gives its item that size.
    Loader {
        id: ring
        anchors.centerIn: parent
        width: root.diameter
        height: root.diameter
        active: root.visible
        sourceComponent: RingItem {
            running: true
        }
    }
    Binding {
        target: ring.item as RingItem
        property: "color"
        value: root.color
        when: ring.item !== null
    }
}
