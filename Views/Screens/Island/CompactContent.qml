import QtQuick
import QtQuick.Layouts
import Varnel.Design
import Varnel.Screens

// A task at rest or waiting: its avatar, its agent's name, its status line
// and a status mark, with the other working agents beside it.
Item {
    id: root

    required property IslandModel model
    property IslandGlide glide: null

    readonly property real idealWidth: 14 + 30 + 10 + Math.max(nameItem.implicitWidth, lineItem.implicitWidth) + 10 + 10
                                       + (stack.visible ? stack.implicitWidth + 10 : 0) + mark.implicitWidth + 20
    implicitWidth: Math.max(280, Math.min(460, idealWidth))
    implicitHeight: 46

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
            id: nameColumn
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            clip: true
            IslandName {
                id: nameItem
                width: parent.width
                taskId: root.model.taskId
                size: 12
                glide: root.glide
            }
            Ticker {
                id: lineItem
                objectName: "compactLine"
                width: parent.width
                // While the task's project is closed, that is what the line says.
                text: root.model.closedNote !== "" ? root.model.closedNote : root.model.line
                font.family: Theme.fontFamily
                font.pixelSize: 11
                color: root.model.status === "waiting" || root.model.closedNote !== "" ? Theme.amber : Theme.text3
            }
        }
        AvatarStack {
            id: stack
            objectName: "compactStack"
            model: root.model.stack
            // Comes and goes with a fade and a scale from 0.6.
            opacity: root.model.stack.count > 0 ? 1 : 0
            scale: root.model.stack.count > 0 ? 1 : 0.6
            visible: opacity > 0
            Behavior on opacity { MotionAnimation { motion: Motion.bouncy } }
            Behavior on scale { MotionAnimation { motion: Motion.bouncy } }
        }
        StatusMark {
            id: mark
            model: root.model
        }
    }
}
