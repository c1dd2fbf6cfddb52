pragma ComponentBehavior: Bound

import QtQuick
import Varnel.Design

// The overlay that draws the fly-in flights above the whole window: a task's
// avatar and title gliding from its sidebar row to the top bar, and a sent
// request gliding from the composer into the island. Place it last in the
// window root, filling the window; it never takes clicks.
//   `avatar`: the component drawing a task's avatar, given `task` and `size`
//   (the window root passes its TaskAvatar; the agent mark when none). It is
//   created inside the flying view, so it must not come from a file that
//   binds its components (pragma ComponentBehavior: Bound).
Item {
    id: root

    property Component avatar: null
    // Top-left of the layer in window coordinates (the "root" space).
    property point origin: Qt.point(0, 0)

    anchors.fill: parent
    enabled: false

    function updateOrigin() {
        const p = root.mapToItem(null, 0, 0)
        if (p.x !== origin.x || p.y !== origin.y)
            origin = Qt.point(p.x, p.y)
    }
    onXChanged: updateOrigin()
    onYChanged: updateOrigin()
    Component.onCompleted: updateOrigin()

    Repeater {
        // A fresh view for every flight: the model changes with its id.
        model: Choreo.taskFlightId ? [Choreo.taskFlight] : []
        delegate: FlyingTask {
            required property var modelData
            flight: modelData
            origin: root.origin
            avatar: root.avatar
        }
    }

    Repeater {
        model: Choreo.sendFlightId ? [Choreo.sendFlight] : []
        delegate: FlyingPrompt {
            required property var modelData
            flight: modelData
            origin: root.origin
        }
    }
}
