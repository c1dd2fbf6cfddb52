import QtQuick
import Varnel.Design

// The staggered entry of one item of a card: it fades in, rises and grows
// after a delay that grows with its index.
//
// It takes over the target's opacity and transform. It plays once for its
// target, when that target is first on screen: an item that stays (a
// prompt turning from pending to answered) does not replay, a new item
// does. With `replay` it plays again each time its target is shown anew
// (an empty state a screen hides and shows again arrives again).
QtObject {
    id: root

    property Item target
    property int index: 0
    property bool replay: false
    // 0 before the arrival, 1 after (a spring may pass 1 for a moment).
    property real shown: 0
    property bool started: false
    // Whether the target wears the rise, the growth and the fade already.
    property bool attached: false
    // The target, untyped: its transform list is added to (push is not in
    // the list type's description).
    readonly property var host: target

    // Under reduce motion the item only fades, at once.
    readonly property bool still: Motion.reduceMotion
    readonly property int delay: still ? 0 : Motion.wait(index * 45 + 60)

    readonly property Translate rise: Translate {
        y: root.still ? 0 : 6 * (1 - root.shown)
    }
    readonly property Scale grow: Scale {
        origin.x: root.target ? root.target.width / 2 : 0
        origin.y: 0
        xScale: root.still ? 1 : 0.96 + 0.04 * root.shown
        yScale: xScale
    }
    readonly property Timer wait: Timer {
        interval: root.delay
        onTriggered: root.arrival.start()
    }
    readonly property MotionAnimation arrival: MotionAnimation {
        target: root
        property: "shown"
        to: 1
        motion: Motion.bouncy
    }
    readonly property Connections watch: Connections {
        target: root.target
        function onVisibleChanged() {
            if (root.replay && !root.target.visible)
                root.rewind()
            root.begin()
        }
    }

    // Back to before the arrival, for the next showing.
    function rewind() {
        wait.stop()
        arrival.stop()
        shown = 0
        started = false
    }

    function begin() {
        if (!target || started || !target.visible)
            return
        started = true
        shown = 0
        if (!attached) {
            attached = true
            host.transform.push(rise)
            host.transform.push(grow)
            target.opacity = Qt.binding(() => Math.max(0, Math.min(1, root.shown)))
        }
        if (delay <= 0)
            arrival.start()
        else
            wait.start()
    }

    onTargetChanged: {
        started = false
        attached = false
        begin()
    }
    Component.onCompleted: begin()
}
