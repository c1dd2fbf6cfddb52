import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The bar over the diff that counts the task's pending review comments,
// clears them or sends them to the agent. Draws nothing, taking no space,
// without comments; it slides in from the top and fades.
// The host passes: taskId.
Item {
    id: root

    property string taskId

    CommentsBarModel {
        id: bar
        taskId: root.taskId
    }

    readonly property bool shown: bar.count > 0

    implicitWidth: row.implicitWidth + 28
    implicitHeight: root.shown ? row.implicitHeight + 16 : 0
    visible: root.shown || content.opacity > 0
    clip: true

    Rectangle {
        id: content
        width: root.width
        height: row.implicitHeight + 16
        radius: 12
        color: Qt.rgba(Theme.amber.r, Theme.amber.g, Theme.amber.b, 0.10)
        border.width: 1
        border.color: Qt.rgba(Theme.amber.r, Theme.amber.g, Theme.amber.b, 0.25)
        opacity: root.shown ? 1 : 0
        y: root.shown ? 0 : -height
        Behavior on opacity { MotionAnimation { motion: Motion.gentle } }
        Behavior on y { MotionAnimation { motion: Motion.gentle } }

        Row {
            id: row
            x: 14
            width: content.width - 28
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10

            SymbolIcon {
                id: icon
                anchors.verticalCenter: parent.verticalCenter
                symbol: "text.bubble.fill"
                size: 12
                color: Theme.amber
            }
            Text {
                objectName: "commentsCount"
                anchors.verticalCenter: parent.verticalCenter
                width: row.width - icon.width - clear.width - send.width - 3 * row.spacing
                text: bar.countText
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 12
                font.weight: Font.Medium
                color: Theme.text2
                elide: Text.ElideRight
            }
            CapsuleButton {
                id: clear
                objectName: "clearCommentsButton"
                anchors.verticalCenter: parent.verticalCenter
                kind: "quiet"
                text: "Limpar"
                Accessible.role: Accessible.Button
                onClicked: bar.clear()
            }
            CapsuleButton {
                id: send
                objectName: "sendCommentsButton"
                anchors.verticalCenter: parent.verticalCenter
                kind: "primary"
                text: "Mandar pro agente"
                enabled: !bar.sending
                Accessible.role: Accessible.Button
                onClicked: bar.send()
                contentItem: Row {
                    spacing: 6
                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: !bar.sending
                        symbol: "paperplane.fill"
                        size: 11
                        color: Theme.text
                    }
                    BusyIndicator {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: bar.sending
                        running: bar.sending
                        implicitWidth: 14
                        implicitHeight: 14
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: !bar.sending
                        text: "Mandar pro agente"
                        font: send.font
                        color: Theme.text
                    }
                }
            }
        }
    }
}
