import QtQuick
import Varnel.Design
import Varnel.Screens

// A task's avatar in the island: a disc with its agent's mark, without a
// status badge. Shown by every island content that shows the task, and
// glides from where the island showed it last (see IslandGlide).
Item {
    id: root

    property string taskId
    property real size: 24
    // The island's glide while this piece's content is the current one.
    property IslandGlide glide: null

    implicitWidth: size
    implicitHeight: size
    Accessible.role: Accessible.Graphic
    Accessible.name: facts.name

    IslandTaskFacts {
        id: facts
        taskId: root.taskId
    }

    Rectangle {
        id: disc
        width: root.size
        height: root.size
        radius: width / 2
        color: facts.maestro ? Qt.rgba(Theme.coral.r, Theme.coral.g, Theme.coral.b, 0.22) : Theme.raised
        border.width: 1
        border.color: Theme.hairline
        transform: Translate { id: shift }

        AgentGlyph {
            anchors.centerIn: parent
            agent: facts.agent !== "" ? facts.agent : "claude"
            size: root.size * 0.48
        }
    }

    function noteArrival() {
        if (!root.glide || !root.visible || root.taskId === "")
            return;
        const here = root.mapToItem(null, 0, 0);
        const from = root.glide.take("avatar-" + root.taskId, here);
        if (from.x === here.x && from.y === here.y)
            return;
        shift.x = from.x - here.x;
        shift.y = from.y - here.y;
        glideBack.restart();
    }
    ParallelAnimation {
        id: glideBack
        MotionAnimation { target: shift; property: "x"; to: 0; motion: Motion.island }
        MotionAnimation { target: shift; property: "y"; to: 0; motion: Motion.island }
    }
    // Handed the glide as its content becomes the current one.
    // Once the new content is laid out.
    onGlideChanged: arrive.restart()
    Timer {
        id: arrive
        interval: 0
        onTriggered: root.noteArrival()
    }
}
