import QtQuick
import Varnel.Design
import Varnel.Screens

// A task's avatar in the island, without a status badge. Shown by every island content that shows the task, and
// glides from where the island showed it last (see IslandGlide).
Item {
    id: root

    property string taskId
    property real size: 24
    // The island's glide while this piece's content is the current one.
    property IslandGlide glide: null
    // See AgentAvatar: for a host that draws nothing over it.
    property bool ownWindow: false

    implicitWidth: size
    implicitHeight: size
    Accessible.role: Accessible.Graphic
    Accessible.name: facts.name

    IslandTaskFacts {
        id: facts
        taskId: root.taskId
    }

    Item {
        id: disc
        width: root.size
        height: root.size
        transform: Translate { id: shift }

        TaskAvatar {
            anchors.centerIn: parent
            taskId: root.taskId
            size: root.size
            badge: false
            ownWindow: root.ownWindow
        }
    }

    // The glide handed in, else the one of the island this piece sits in
    // (a content built elsewhere need not hand it on); none outside one.
    function islandGlide(): IslandGlide {
        if (root.glide)
            return root.glide;
        for (let p = root.parent; p; p = p.parent) {
            const island = p as Island;
            if (island)
                return island.glide;
        }
        return null;
    }

    function noteArrival() {
        const glide = root.islandGlide();
        if (!glide || !root.visible || root.taskId === "")
            return;
        const here = root.mapToItem(null, 0, 0);
        const from = glide.take("avatar-" + root.taskId, here);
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
    // Each time its content comes on screen, once it is laid out.
    onGlideChanged: arrive.restart()
    onVisibleChanged: if (visible) arrive.restart()
    Component.onCompleted: arrive.restart()
    // A content that stays and turns to another task: as if it came anew.
    function arriveAgain() {
        arrive.restart();
    }
    Timer {
        id: arrive
        interval: 0
        onTriggered: root.noteArrival()
    }
}
