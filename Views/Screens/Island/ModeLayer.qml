import QtQuick
import Varnel.Design

// One of the island's contents, stacked with the others at the top centre:
// it fades in while its mode is the island's, and with `arrival` also grows
// from 0.96 of its size, anchored at its top edge (the fade alone under
// reduce motion).
Item {
    id: root

    property bool shown: false
    property bool arrival: false

    anchors.top: parent ? parent.top : undefined
    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
    implicitWidth: childrenRect.width
    implicitHeight: childrenRect.height
    width: implicitWidth
    height: implicitHeight
    enabled: shown
    visible: opacity > 0
    opacity: shown ? 1 : 0
    scale: shown || !arrival || Motion.reduceMotion ? 1 : 0.96
    transformOrigin: Item.Top

    Behavior on opacity { MotionAnimation { motion: Motion.island } }
    Behavior on scale { MotionAnimation { motion: Motion.island } }
}
