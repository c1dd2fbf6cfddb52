import QtQuick
import Varnel.Design

// A disc of diameter `size`, centred, that grows to 2.6 times its size while
// fading out, again and again, while `live` (in steps of the shared motion
// clock); hidden otherwise.
Item {
    id: root

    property color color: Theme.blue
    property real size: 8
    property bool live: Motion.live && !Motion.reduceMotion

    PulseItem {
        anchors.centerIn: parent
        // As large as the grown disc.
        width: Math.ceil(root.size * 2.6) + 2
        height: width
        size: root.size
        color: root.color
        running: root.live
        visible: root.live
    }
}
