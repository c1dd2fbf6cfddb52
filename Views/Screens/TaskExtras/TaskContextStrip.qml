pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The strip under a task's top bar for a task in a race or a pipeline: its
// rivals (a click compares) and "Ficar com esta", or its stages with the
// ways to the previous and next stage's task. It fades in and out; while
// the task is in neither it takes no space.
Item {
    id: root

    property string taskId

    readonly property bool applies: strip.applies
    implicitHeight: strip.applies ? 36 : 0
    height: implicitHeight
    visible: opacity > 0
    opacity: strip.applies ? 1 : 0
    clip: true
    Behavior on opacity { MotionAnimation { motion: Motion.gentle } }

    TaskContextStripModel {
        id: strip
        taskId: root.taskId
    }

    Row {
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10

        Row {
            objectName: "raceSection"
            visible: strip.raceShown
            spacing: 8
            anchors.verticalCenter: parent.verticalCenter

            Row {
                spacing: 4
                anchors.verticalCenter: parent.verticalCenter
                SymbolIcon {
                    symbol: "flag.2.crossed"
                    size: 11.5
                    color: Theme.accent
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    text: "Disputa"
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: Theme.accent
                    anchors.verticalCenter: parent.verticalCenter
                }
            }

            Repeater {
                model: strip.rivals
                delegate: PressButton {
                    id: chip
                    required property string taskId
                    required property string agent
                    required property string stateWord
                    required property string tooltip
                    objectName: "raceChip"
                    hoverEnabled: true
                    leftPadding: 8
                    rightPadding: 8
                    implicitWidth: implicitContentWidth + leftPadding + rightPadding
                    implicitHeight: 24
                    Accessible.role: Accessible.Button
                    Accessible.name: chip.tooltip
                    // Agent names come from outside: shown as plain text.
                    PlainToolTip {
                        visible: chip.hovered
                        text: chip.tooltip
                    }
                    onClicked: strip.compareWith(chip.taskId)

                    background: Rectangle {
                        radius: height / 2
                        color: Theme.hover
                    }
                    contentItem: Row {
                        spacing: 5
                        IslandAvatar {
                            taskId: chip.taskId
                            size: 16
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Text {
                            text: chip.agent
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: 12
                            color: Theme.text2
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Text {
                            text: chip.stateWord
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: 12
                            color: Theme.text4
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        SymbolIcon {
                            symbol: "square.split.2x1"
                            size: 9
                            color: Theme.text4
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }
            }

            CapsuleButton {
                id: keep
                objectName: "keepWinner"
                visible: strip.winnerShown
                kind: "secondary"
                text: "Ficar com esta"
                font.pixelSize: 12
                topPadding: 4
                bottomPadding: 4
                leftPadding: 11
                rightPadding: 11
                anchors.verticalCenter: parent.verticalCenter
                ToolTip.visible: keep.hovered
                ToolTip.text: "Arquiva as outras da disputa e abre o Levar pro projeto"
                onClicked: strip.keepThis()
            }
        }

        Row {
            objectName: "pipelineSection"
            visible: strip.pipelineShown
            spacing: 6
            anchors.verticalCenter: parent.verticalCenter

            SymbolIcon {
                symbol: "person.3.sequence"
                size: 11.5
                color: Theme.accent
                anchors.verticalCenter: parent.verticalCenter
            }

            Repeater {
                model: strip.stages
                delegate: Row {
                    id: stage
                    required property string label
                    required property string place
                    required property bool arrow
                    spacing: 6
                    height: 24

                    SymbolIcon {
                        visible: stage.arrow
                        symbol: "arrow.right"
                        size: 8
                        font.weight: Font.Bold
                        color: Theme.text4
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Rectangle {
                        objectName: "stageChip"
                        width: stageText.implicitWidth + 16
                        height: 22
                        radius: height / 2
                        color: stage.place === "current" ? Theme.selected : "transparent"
                        anchors.verticalCenter: parent.verticalCenter
                        Text {
                            id: stageText
                            anchors.centerIn: parent
                            text: stage.label
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: 12
                            font.weight: stage.place === "current" ? Font.DemiBold : Font.Normal
                            color: stage.place === "current" ? Theme.text
                                 : stage.place === "earlier" ? Theme.text3 : Theme.text4
                        }
                    }
                }
            }

            CapsuleButton {
                objectName: "previousStage"
                visible: strip.previousShown
                kind: "quiet"
                text: "Etapa anterior"
                font.pixelSize: 12
                topPadding: 4
                bottomPadding: 4
                leftPadding: 11
                rightPadding: 11
                anchors.verticalCenter: parent.verticalCenter
                onClicked: strip.openPrevious()
            }
            CapsuleButton {
                objectName: "nextStage"
                visible: strip.nextShown
                kind: "quiet"
                text: "Próxima etapa"
                font.pixelSize: 12
                topPadding: 4
                bottomPadding: 4
                leftPadding: 11
                rightPadding: 11
                anchors.verticalCenter: parent.verticalCenter
                onClicked: strip.openNext()
            }
        }
    }
}
