pragma ComponentBehavior: Bound

import QtQuick
import Varnel.Design
import Varnel.Screens

// The card at the top of the changes screen's left column: what one saved
// step of a task is, and below it the step's tests, flows, screenshot
// comparison and second opinion. The host gives the task and the step by
// id; everything shown follows the store. Nothing is drawn for a step that
// is not there.
Item {
    id: root

    // The task and the step shown (ids in their text form, either case).
    property string taskId
    property string turnId

    implicitWidth: 290
    implicitHeight: summary.shown ? card.height : 0
    visible: summary.shown

    StepSummaryModel {
        id: summary
        taskId: root.taskId
        turnId: root.turnId
    }

    Rectangle {
        id: card
        objectName: "stepSummaryCard"
        width: root.width
        height: rows.implicitHeight + 28
        radius: 14
        color: Theme.raised
        border.width: 1
        border.color: Theme.hairline

        Column {
            id: rows
            x: 14
            y: 14
            width: card.width - 28
            spacing: 10

            Item {
                width: rows.width
                height: Math.max(badge.height, counts.height)

                Row {
                    spacing: 8
                    anchors.verticalCenter: parent.verticalCenter

                    Rectangle {
                        id: badge
                        objectName: "stepBadge"
                        width: badgeText.implicitWidth + 16
                        height: badgeText.implicitHeight + 4
                        radius: height / 2
                        color: summary.latest ? Theme.amber : Theme.text2
                        Text {
                            id: badgeText
                            anchors.centerIn: parent
                            text: summary.badge
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: 11
                            font.weight: Font.Bold
                            color: "black"
                        }
                    }
                    Text {
                        objectName: "stepTime"
                        anchors.verticalCenter: parent.verticalCenter
                        text: summary.time
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 11
                        color: Theme.text4
                    }
                }
                Row {
                    id: counts
                    spacing: 6
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    // Both counts roll when they change.
                    RollingNumber {
                        objectName: "stepAdded"
                        text: summary.addedText
                        font.family: Theme.monoFamily
                        font.pixelSize: 11
                        color: Theme.green
                    }
                    RollingNumber {
                        objectName: "stepDeleted"
                        text: summary.deletedText
                        font.family: Theme.monoFamily
                        font.pixelSize: 11
                        color: Theme.delText
                    }
                }
            }

            ChangeBar {
                objectName: "stepChangeBar"
                width: rows.width
                height: 3
                visible: summary.barShown
                added: summary.added
                deleted: summary.deleted
                label: summary.barLabel
            }

            Text {
                objectName: "stepTitle"
                width: rows.width
                text: summary.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: Theme.text
            }

            StepBubble {
                objectName: "promptBubble"
                width: rows.width
                visible: summary.promptShown
                label: "Você pediu"
                body: summary.prompt
                tint: Theme.ink
                tintOpacity: 0.06
            }

            StepBubble {
                objectName: "replyBubble"
                width: rows.width
                visible: summary.replyShown
                label: "O agente respondeu"
                body: summary.reply
                markdown: true
                tint: Theme.coral
                tintOpacity: 0.08
            }

            Text {
                objectName: "restoreNote"
                width: rows.width
                visible: summary.restoreShown
                text: summary.restoreNote
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: Theme.text3
            }

            TestsBox {
                objectName: "testsBox"
                width: rows.width
                taskId: root.taskId
                turnId: root.turnId
            }

            FlowsBox {
                objectName: "flowsBox"
                width: rows.width
                taskId: root.taskId
                turnId: root.turnId
            }

            VisualDiffBox {
                objectName: "visualDiffBox"
                width: rows.width
                taskId: root.taskId
                turnId: root.turnId
            }

            StepBubble {
                objectName: "reviewBubble"
                width: rows.width
                visible: summary.reviewShown
                label: summary.reviewLabel
                body: summary.reviewText
                tint: Theme.blue
                tintOpacity: 0.08
            }
        }
    }
}
