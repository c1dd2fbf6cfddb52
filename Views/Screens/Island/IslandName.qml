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
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: root.size
        font.weight: Font.DemiBold
        color: Theme.text
        elide: Text.ElideRight
        maximumLineCount: 1
        Accessible.ignored: true
        transform: Translate { id: shift }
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
        const from = glide.take("name-" + root.taskId, here);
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
