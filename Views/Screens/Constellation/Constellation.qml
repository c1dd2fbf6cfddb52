pragma ComponentBehavior: Bound
import QtQuick
import Varnel.Design
import Varnel.Screens

// The Maestro's team as a constellation: the Maestro's avatar in the
// centre, each subagent on an ellipse around it, a line to each. Subagents
// that join grow out of the Maestro; those that leave shrink back into it.
// A click on a node opens that task, on the Maestro the Maestro task.
Item {
    id: root

    required property string maestroId
    // Joining subagents sprout only once the first team is on screen.
    property bool ready: false

    objectName: "constellation"
    implicitWidth: 308
    implicitHeight: picture.teamCount === 0 ? 120 : picture.teamCount < 3 ? 160 : 236
    Accessible.role: Accessible.Pane
    Accessible.name: "Constelação da equipe"

    Timer {
        interval: 0
        running: true
        onTriggered: root.ready = true
    }

    ConstellationModel {
        id: picture
        maestroId: root.maestroId
        width: root.width
        height: root.height
        live: Motion.live && !Motion.reduceMotion
    }

    OrchestraLinesLayer {
        anchors.fill: parent
        lines: picture.lines
    }

    Repeater {
        model: picture.nodes
        delegate: TeamNode {
            centerX: root.width / 2
            centerY: root.height / 2
            avatarSize: picture.avatarSize
            sprouts: root.ready
            onOpen: taskId => picture.open(taskId)
        }
    }

    MouseArea {
        id: hub
        objectName: "constellationMaestro"
        width: 46
        height: 46
        x: (root.width - width) / 2
        y: (root.height - height) / 2
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        Accessible.role: Accessible.Button
        Accessible.name: picture.maestroTooltip
        Accessible.onPressAction: picture.openMaestro()
        onClicked: picture.openMaestro()

        TeamAvatar {
            anchors.fill: parent
            size: 46
            agent: picture.maestroAgent
            maestro: true
        }
        PlainToolTip {
            visible: hub.containsMouse
            text: picture.maestroTooltip
        }
    }
}
