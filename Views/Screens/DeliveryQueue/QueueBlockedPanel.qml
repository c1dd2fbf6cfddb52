import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The item that stops the queue, a conflict or a failure, and the ways on.
Rectangle {
    id: root

    required property DeliveryQueueSheetModel model
    readonly property bool conflict: model.blockedKind === "conflict"

    implicitHeight: body.implicitHeight + 24
    radius: 10
    color: Qt.rgba(Theme.amber.r, Theme.amber.g, Theme.amber.b, 0.07)

    Column {
        id: body
        x: 12
        y: 12
        width: root.width - 24
        spacing: 10

        Row {
            spacing: 6
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                symbol: root.conflict ? "exclamationmark.triangle.fill" : "xmark.octagon.fill"
                size: 13
                color: root.conflict ? Theme.amber : Theme.delText
            }
            Text {
                objectName: "queueBlockedTitle"
                text: root.model.blockedTitle
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: root.conflict ? Theme.amber : Theme.delText
            }
        }

        Rectangle {
            visible: root.conflict
            width: parent.width
            height: files.implicitHeight + 20
            radius: 9
            color: Theme.well
            TextEdit {
                id: files
                objectName: "queueBlockedFiles"
                x: 10
                y: 10
                width: parent.width - 20
                readOnly: true
                selectByMouse: true
                textFormat: TextEdit.PlainText
                text: root.model.blockedFilesText
                font.family: Theme.monoFamily
                font.pixelSize: 11
                color: Theme.text2
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        TextEdit {
            objectName: "queueBlockedMessage"
            visible: !root.conflict
            width: parent.width
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
            text: root.model.blockedMessage
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.text3
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Text {
            visible: root.conflict
            width: parent.width
            wrapMode: Text.Wrap
            text: "A fila parou aqui. Resolva agora, peça pra um agente juntar numa cópia nova (ela entra no fim da fila quando ele terminar) ou deixe essa de fora."
            font.family: Theme.fontFamily
            font.pixelSize: 11
            color: Theme.text4
        }

        // Conflict: skip on the left, the two ways to resolve on the right;
        // failure: skip and retry together on the right.
        RowLayout {
            width: parent.width
            spacing: 8
            Item {
                Layout.fillWidth: true
                visible: !root.conflict
            }
            CapsuleButton {
                objectName: "queueSkip"
                kind: "secondary"
                text: "Pular e continuar"
                onClicked: root.model.skipBlocked()
            }
            Item {
                Layout.fillWidth: true
                visible: root.conflict
            }
            CapsuleButton {
                objectName: "queueAskAgent"
                visible: root.conflict
                kind: "secondary"
                text: root.model.askingAgent ? "" : "Pedir pra um agente resolver"
                Accessible.name: "Pedir pra um agente resolver"
                enabled: !root.model.askingAgent
                onClicked: root.model.askAgent()
                BusyIndicator {
                    anchors.centerIn: parent
                    width: 16
                    height: 16
                    visible: root.model.askingAgent
                    running: visible
                }
            }
            CapsuleButton {
                objectName: "queueResolveHere"
                visible: root.conflict
                kind: "primary"
                text: "Resolver aqui"
                enabled: !root.model.askingAgent
                onClicked: root.model.resolveHere()
            }
            CapsuleButton {
                objectName: "queueRetry"
                visible: !root.conflict
                kind: "primary"
                text: "Tentar de novo"
                onClicked: root.model.retryBlocked()
            }
        }
    }
}
