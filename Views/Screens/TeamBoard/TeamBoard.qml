pragma ComponentBehavior: Bound
import QtQuick
import Varnel.Design
import Varnel.Screens

// The Maestro's team as a board: the Maestro's avatar as a hub in the
// middle, the subagents as cards in centred rows above and below it, and a
// line from the hub to each card. The board sets its own height from its
// width. A click on a card opens that task, on the hub the Maestro task.
Item {
    id: root

    required property string maestroId
    // Joining subagents sprout only once the first team is on screen.
    property bool ready: false

    objectName: "teamBoard"
    implicitWidth: 308
    implicitHeight: board.boardHeight
    Accessible.role: Accessible.Pane
    Accessible.name: "Quadro da equipe"

    Behavior on implicitHeight { MotionAnimation { motion: Motion.bouncy } }
    Timer {
        interval: 0
        running: true
        onTriggered: root.ready = true
    }

    TeamBoardModel {
        id: board
        maestroId: root.maestroId
        width: root.width
        live: Motion.live && !Motion.reduceMotion
    }

    OrchestraLinesLayer {
        width: root.width
        height: board.boardHeight
        lines: board.lines
    }

    Repeater {
        model: board.nodes
        delegate: BoardCard {
            hubX: board.hubX
            hubY: board.hubY
            sprouts: root.ready
            onOpen: taskId => board.open(taskId)
        }
    }

    MouseArea {
        id: hub
        objectName: "boardMaestro"
        width: 44
        height: 44
        x: board.hubX - width / 2
        y: board.hubY - height / 2
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        Accessible.role: Accessible.Button
        Accessible.name: board.maestroTooltip
        Accessible.onPressAction: board.openMaestro()
        onClicked: board.openMaestro()

        Behavior on y { MotionAnimation { motion: Motion.bouncy } }

        TeamAvatar {
            anchors.fill: parent
            size: 44
            agent: board.maestroAgent
            maestro: true
        }
        PlainToolTip {
            visible: hub.containsMouse
            text: board.maestroTooltip
        }
    }
}
