import QtQuick
import Varnel.Design

// Brings a card or the file area of the comparison in when it is shown: it starts
// (dx, dy) away and transparent, and after `delay` seconds (times the
// slow-motion factor) springs into place as it fades in. Under reduce
// motion it only fades, in place and at once. One hidden and shown
// again enters again.
//   CompareTaskCard { id: card; SlideIn { target: card; dx: -28; delay: 0.04 } }
QtObject {
    id: root

    property Item target
    property real dx: 0
    property real dy: 0
    // seconds
    property real delay: 0

    // 0 before the entrance, 1 after (a spring may pass 1 for a moment).
    property real shown: 0
    readonly property bool still: Motion.reduceMotion

    readonly property Translate offset: Translate {
        x: root.still ? 0 : root.dx * (1 - root.shown)
        y: root.still ? 0 : root.dy * (1 - root.shown)
    }
    readonly property Timer wait: Timer {
        interval: Math.max(0, Motion.wait(root.delay * 1000))
        onTriggered: root.entrance.start()
    }
    readonly property MotionAnimation entrance: MotionAnimation {
        target: root
        property: "shown"
        to: 1
        motion: Motion.bouncy
    }

    function begin() {
        root.wait.stop()
        root.entrance.stop()
        root.shown = 0
        if (!root.target || !root.target.visible)
            return
        if (root.still || root.wait.interval <= 0)
            root.entrance.start()
        else
            root.wait.start()
    }
    readonly property Connections watch: Connections {
        target: root.target
        function onVisibleChanged() { root.begin() }
    }

    Component.onCompleted: {
        if (!root.target)
            return
        const host = root.target as Item
        host.transform = [root.offset]
        host.opacity = Qt.binding(() => Math.max(0, Math.min(1, root.shown)))
        root.begin()
    }
}
