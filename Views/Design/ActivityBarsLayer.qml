pragma ComponentBehavior: Bound

import QtQuick
import Varnel.Design

// Four bars that bounce like a level meter while `live` (each at its own
// phase of one 0.92 s up-and-down cycle); still at 7 points otherwise.
Item {
    id: root

    property color color: Theme.blue
    property bool live: Motion.live && !Motion.reduceMotion
    property real phase: 0

    implicitWidth: 16
    implicitHeight: 13

    NumberAnimation {
        target: root
        property: "phase"
        running: root.live && root.visible
        from: 0
        to: 1
        duration: 920
        loops: Animation.Infinite
    }
    onLiveChanged: if (!live) phase = 0

    function heightAt(i) {
        if (!root.live)
            return 7
        // up over 0.46 s, down over 0.46 s, ease-in-out, offset 0.26 s per bar
        let p = (root.phase + i * 0.26 / 0.92) % 1
        let t = p < 0.5 ? p * 2 : (1 - p) * 2
        let e = t < 0.5 ? 2 * t * t : 1 - Math.pow(-2 * t + 2, 2) / 2
        return 4 + 9 * e
    }

    Repeater {
        model: 4
        delegate: Rectangle {
            required property int index
            width: 2.5
            height: root.heightAt(index)
            radius: 1.25
            x: 4.5 * index
            y: (root.height - height) / 2
            color: root.color
        }
    }
}
