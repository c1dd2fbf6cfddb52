import QtQuick
import Varnel.Design

// Brings a piece of the comparison screen in once, when it is first shown:
// it starts (dx, dy) away and transparent, and after `delay` seconds (times
// the slow-motion factor) springs into place as it fades in. Under reduce
// motion it only fades, in place and at once.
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

    Component.onCompleted: {
        if (!root.target)
            return
        const host = root.target as Item
        host.transform = [root.offset]
        host.opacity = Qt.binding(() => Math.max(0, Math.min(1, root.shown)))
        if (root.still || root.wait.interval <= 0)
            root.entrance.start()
        else
            root.wait.start()
    }
}
