pragma ComponentBehavior: Bound

import QtQuick
import Varnel.Design
import Varnel.Screens

// The team part of the inspector: a heading with the switch between the
// constellation and the board (one choice for every Maestro screen), and
// the chosen view of the subagents, cross-faded when the choice changes.
Column {
    id: root

    required property MaestroScreenModel screen

    spacing: 12

    SectionTitle {
        width: parent.width
        title: "Equipe"
        Rectangle {
            objectName: "teamModes"
            width: modes.width + 4
            height: modes.height + 4
            radius: 7
            color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.05)
            Row {
                id: modes
                x: 2
                y: 2
                spacing: 2
                TeamModeButton {
                    objectName: "constellationMode"
                    symbol: "circle.hexagongrid"
                    title: "Constelação"
                    selected: !root.screen.board
                    onClicked: root.screen.chooseBoard(false)
                }
                TeamModeButton {
                    objectName: "boardMode"
                    symbol: "square.grid.2x2"
                    title: "Quadro"
                    selected: root.screen.board
                    onClicked: root.screen.chooseBoard(true)
                }
            }
        }
    }

    Item {
        id: views
        width: parent.width
        height: root.screen.board ? board.height : constellationFrame.height
        Behavior on height { MotionAnimation { motion: Motion.bouncy } }

        Item {
            id: constellationFrame
            anchors.horizontalCenter: parent.horizontalCenter
            width: 308
            height: root.screen.constellationHeight
            opacity: root.screen.board ? 0 : 1
            visible: opacity > 0
            Behavior on opacity { MotionAnimation { motion: Motion.gentle } }
            Constellation {
                anchors.fill: parent
                maestroId: root.screen.taskId
            }
        }
        TeamBoard {
            id: board
            anchors.horizontalCenter: parent.horizontalCenter
            width: 308
            height: implicitHeight
            maestroId: root.screen.taskId
            opacity: root.screen.board ? 1 : 0
            visible: opacity > 0
            Behavior on opacity { MotionAnimation { motion: Motion.gentle } }
        }
    }
}
