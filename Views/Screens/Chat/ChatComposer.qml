import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The one-line field under the chat: Enter or the round button sends what
// was typed to the task's agent.
Rectangle {
    id: root

    property alias taskId: composer.taskId
    readonly property alias model: composer

    implicitHeight: row.implicitHeight + 12
    radius: height / 2
    color: Qt.rgba(Theme.raised.r, Theme.raised.g, Theme.raised.b, 0.92)
    border.width: 1
    border.color: Theme.hairline

    ChatComposerModel {
        id: composer
    }

    Row {
        id: row
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        width: root.width - 22
        spacing: 10

        TextField {
            id: field
            objectName: "chatComposerField"
            anchors.verticalCenter: parent.verticalCenter
            width: row.width - send.width - (cap.visible ? cap.width + row.spacing : 0) - row.spacing
            placeholderText: composer.placeholder
            placeholderTextColor: Theme.text4
            text: composer.text
            onTextEdited: composer.text = text
            enabled: !composer.sending
            font.family: Theme.fontFamily
            font.pixelSize: 13
            color: Theme.text
            background: Item {}
            leftPadding: 0
            rightPadding: 0
            Accessible.name: composer.placeholder
            onAccepted: composer.send()

            Connections {
                target: composer
                function onTextChanged() {
                    if (field.text !== composer.text)
                        field.text = composer.text
                }
            }

            FocusRing {
                objectName: "focusRing"
                anchors.fill: parent
                shapeRadius: (field.background as Rectangle)?.radius ?? 0
                control: field
            }
        }
        Keycap {
            id: cap
            anchors.verticalCenter: parent.verticalCenter
            keys: ["\u21a9"]
            size: 10
            visible: opacity > 0
            opacity: composer.hasText ? 1 : 0
            Behavior on opacity { MotionAnimation { motion: Motion.snappy } }
        }
        AbstractButton {
            id: send
            objectName: "chatSendButton"
            anchors.verticalCenter: parent.verticalCenter
            width: 26
            height: 26
            enabled: composer.canSend
            hoverEnabled: true
            Accessible.role: Accessible.Button
            Accessible.name: "Mandar pro agente"
            ToolTip.visible: hovered
            ToolTip.text: "Mandar pro agente"
            ToolTip.delay: 500
            onClicked: composer.send()
            background: Rectangle {
                radius: 13
                color: composer.hasText ? Theme.accent : Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.15)
                Behavior on color { MotionColorAnimation { motion: Motion.snappy } }
            }
            contentItem: SymbolIcon {
                symbol: composer.sending ? "ellipsis" : "arrow.up"
                size: 12
                font.weight: Font.Bold
                color: "white"
            }

            FocusRing {
                objectName: "focusRing"
                anchors.fill: parent
                shapeRadius: (send.background as Rectangle)?.radius ?? 0
                visible: send.visualFocus
            }
        }
    }
}
