import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel.Design
import Varnel.Screens

// A task at work, or a Maestro whose crew works: the running clock, the
// current phrase, the tokens used, the other agents working, and the todo
// ring or the moving bars.
Item {
    id: root

    required property IslandModel model
    property IslandGlide glide: null

    implicitWidth: 14 + 30 + 10 + 210 + 10 + (stack.visible ? stack.implicitWidth + 10 : 0) + 16 + 20
    implicitHeight: 46
    ToolTip.visible: hover.hovered
    ToolTip.delay: 600
    ToolTip.text: root.model.workingTooltip
    HoverHandler { id: hover }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 20
        spacing: 10

        IslandAvatar {
            taskId: root.model.taskId
            size: 30
            glide: root.glide
            // The open task's avatar, on screen for long: its blinks and
            // breath redraw only its own pixels, while its content is the
            // island's (another one fades in over it).
            ownWindow: root.glide !== null
        }
        Column {
            Layout.preferredWidth: 210
            Layout.maximumWidth: 210
            spacing: 1
            Row {
                spacing: 6
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Trabalhando"
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: Theme.text
                }
                WorkClock {
                    objectName: "workClock"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !isNaN(root.model.clockSince.getTime())
                    since: root.model.clockSince
                }
            }
            // While the task's project is closed, that is what the line says.
            Text {
                objectName: "workingClosedNote"
                visible: root.model.closedNote !== ""
                width: 210
                text: root.model.closedNote
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: 11
                color: Theme.amber
            }
            Row {
                visible: root.model.closedNote === ""
                width: 210
                spacing: 6
                FadeLine {
                    objectName: "workingPhrase"
                    width: 210 - (tokens.visible ? tokens.implicitWidth + 6 : 0)
                    text: root.model.phrase
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                    color: Theme.text3
                }
                IslandTokens {
                    id: tokens
                    objectName: "workingTokens"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.model.tokens !== ""
                    text: root.model.tokens
                    color: Theme.text4
                    ToolTip.visible: tokensHover.hovered
                    ToolTip.text: root.model.tokensTooltip
                    HoverHandler { id: tokensHover }
                }
            }
        }
        Item { Layout.fillWidth: true }
        AvatarStack {
            id: stack
            objectName: "workingStack"
            model: root.model.stack
            // Comes and goes with a fade and a scale from 0.6.
            opacity: root.model.stack.count > 0 ? 1 : 0
            scale: root.model.stack.count > 0 ? 1 : 0.6
            visible: opacity > 0
            Behavior on opacity { MotionAnimation { motion: Motion.bouncy } }
            Behavior on scale { MotionAnimation { motion: Motion.bouncy } }
        }
        Item {
            implicitWidth: 16
            implicitHeight: 16
            ProgressDisc {
                objectName: "workingRing"
                anchors.centerIn: parent
                fraction: root.model.ringFraction
                color: Theme.blue
                opacity: root.model.showRing ? 1 : 0
                visible: opacity > 0
                Behavior on opacity { MotionAnimation { motion: Motion.snappy } }
                ToolTip.visible: ringHover.hovered
                ToolTip.text: root.model.ringTooltip
                HoverHandler { id: ringHover }
            }
            ActivityBarsLayer {
                objectName: "workingBars"
                anchors.centerIn: parent
                color: root.model.maestro ? Theme.coral : Theme.blue
                opacity: root.model.showRing ? 0 : 1
                visible: opacity > 0
                Behavior on opacity { MotionAnimation { motion: Motion.snappy } }
            }
        }
    }
}
