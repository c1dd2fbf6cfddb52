pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel.Design
import Varnel.Screens

// The task's "Mudanças" tab: what one saved step changed, file by file. A
// task without steps shows only a hint. Left: the step, the scope and the
// changed files; right: the counts, the navigator, the layout and the diff.
Item {
    id: root

    property string taskId

    ChangesModel {
        id: changesModel
        taskId: root.taskId
    }

    EmptyHint {
        objectName: "noStepHint"
        anchors.fill: parent
        visible: !changesModel.hasStep
        symbol: "clock.arrow.circlepath"
        title: changesModel.noStepTitle
        message: changesModel.noStepMessage
    }

    Item {
        id: columns
        objectName: "changesColumns"
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 4
        visible: changesModel.hasStep

        // Alt+Up and Alt+Down, only while this screen is up.
        DiffKeys {
            anchors.fill: parent
            onMoved: delta => changesModel.move(delta)
        }

        ColumnLayout {
            id: left
            width: 290
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            spacing: 14

            // The step's summary takes what it needs while the file list
            // keeps the room for its first rows; on a short screen (the
            // island asking above it) the summary scrolls instead.
            Flickable {
                id: summaryScroll
                objectName: "stepSummaryScroll"
                Layout.fillWidth: true
                Layout.preferredHeight: stepSummary.implicitHeight
                Layout.maximumHeight: Math.max(0, left.height - scopePicker.implicitHeight - fileList.leastHeight
                                                  - 2 * left.spacing)
                visible: stepSummary.implicitHeight > 0
                contentWidth: width
                contentHeight: stepSummary.implicitHeight
                interactive: contentHeight > height
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

                StepSummary {
                    id: stepSummary
                    objectName: "stepSummary"
                    width: summaryScroll.width
                    height: implicitHeight
                    taskId: changesModel.taskId
                    turnId: changesModel.turnId
                }
            }

            GlassSegments {
                id: scopePicker
                objectName: "scopePicker"
                Layout.fillWidth: true
                fill: true
                items: [{ value: false, title: "Só este passo" }, { value: true, title: "Tudo até aqui" }]
                selection: changesModel.cumulative
                onActivated: value => changesModel.cumulative = value
            }

            FileList {
                id: fileList
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumHeight: fileList.leastHeight
                changes: changesModel
            }
        }

        ColumnLayout {
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.left: left.right
            anchors.leftMargin: 14
            anchors.right: parent.right
            spacing: 0

            // The comments bar with the 10 points under it. When the number
            // of pending comments changes, the column makes or gives back
            // its room with a gentle ease, so the top bar and the diff glide.
            Item {
                id: commentsRoom
                objectName: "commentsRoom"
                Layout.fillWidth: true
                Layout.preferredHeight: commentsRoom.room
                clip: true

                property real room: commentsBar.implicitHeight > 0 ? commentsBar.implicitHeight + 10 : 0
                readonly property MotionAnimation glide: roomGlide
                Behavior on room {
                    MotionAnimation {
                        id: roomGlide
                        motion: Motion.gentle
                    }
                }

                DiffCommentsBar {
                    id: commentsBar
                    width: parent.width
                    height: implicitHeight
                    taskId: changesModel.taskId
                }
            }

            ChangesTopBar {
                Layout.fillWidth: true
                changes: changesModel
            }

            DiffCard {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.topMargin: 10
                changes: changesModel
            }
        }
    }
}
