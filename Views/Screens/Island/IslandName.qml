import QtQuick
import Varnel.Design
import Varnel.Screens

// A task's agent name in the island, semibold on one line: "Maestro" (or
// "Maestro · <agent>" with the prefix) for a Maestro, else the agent's
// name. It glides from where the island showed it last (see IslandGlide).
Item {
    id: root

    property string taskId
    property bool prefix: false
    property real size: 13
    property IslandGlide glide: null

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: facts.name

    IslandTaskFacts {
        id: facts
        taskId: root.taskId
        prefix: root.prefix
    }

    Text {
        id: label
        objectName: "islandName"
        width: root.width > 0 ? root.width : implicitWidth
        text: facts.name
        font.family: Theme.fontFamily
        font.pixelSize: root.size
        font.weight: Font.DemiBold
        color: Theme.text
        elide: Text.ElideRight
        maximumLineCount: 1
        Accessible.ignored: true
        transform: Translate { id: shift }
    }

    function noteArrival() {
        if (!root.glide || !root.visible || root.taskId === "")
            return;
        const here = root.mapToItem(null, 0, 0);
        const from = root.glide.take("name-" + root.taskId, here);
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
