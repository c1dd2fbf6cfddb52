import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The phone remote: the switch, where the phone is, the QR code and the
// server's state, the alerts, changing the code and "Fechar".
Item {
    id: root

    readonly property PhoneSheetModel model: PhoneSheetModel {}

    implicitWidth: 560
    implicitHeight: column.implicitHeight + 44
    focus: true
    Component.onCompleted: forceActiveFocus()
    Keys.onEscapePressed: root.model.close()

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: Theme.panel
    }

    Column {
        id: column
        x: 22
        y: 22
        width: parent.width - 44
        spacing: 16

        Item {
            width: parent.width
            height: Math.max(heading.implicitHeight, onSwitch.implicitHeight)
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "iphone"
                    size: 16
                    color: Theme.text3
                }
                Text {
                    id: heading
                    text: "Acompanhar pelo celular"
                    font.family: Theme.fontFamily
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                    color: Theme.text
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
            }
            Switch {
                id: onSwitch
                objectName: "phoneSwitch"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                checked: root.model.enabled
                Accessible.name: "Ligado"
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: root.model.enabledTip
                onToggled: root.model.setEnabled(checked)
            }
        }

        Text {
            width: parent.width
            text: "Veja os agentes e responda os pedidos de permissão pelo celular."
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.text3
            wrapMode: Text.Wrap
        }

        GlassSegments {
            objectName: "phonePlace"
            items: [{ value: false, title: "Mesma rede" }, { value: true, title: "Fora de casa (Tailscale)" }]
            selection: root.model.away
            Accessible.name: "Onde"
            onActivated: value => root.model.away = value
        }

        PhoneSetup {
            width: parent.width
            visible: root.model.showSetup
            model: root.model
        }

        Row {
            width: parent.width
            visible: !root.model.showSetup
            spacing: 20
            PhoneQrBox {
                width: 200
                height: 200
                text: root.model.address
            }
            PhoneDetails {
                width: parent.width - 220
                model: root.model
            }
        }

        Item {
            width: parent.width
            visible: root.model.showRemoteNote
            height: Math.max(remoteNote.implicitHeight, stopRemote.implicitHeight)
            Text {
                id: remoteNote
                width: parent.width - stopRemote.width - 8
                anchors.verticalCenter: parent.verticalCenter
                text: "O celular precisa do app Tailscale, na mesma conta do computador. O tráfego fica na sua rede privada."
                font.family: Theme.fontFamily
                font.pixelSize: 11
                color: Theme.text4
                wrapMode: Text.Wrap
            }
            CapsuleButton {
                id: stopRemote
                objectName: "phoneStopRemote"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                kind: "secondary"
                text: "Parar de aceitar"
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: "Volta a aceitar só a rede local"
                onClicked: root.model.stopRemote()
            }
        }

        PhoneAlerts {
            width: parent.width
            model: root.model
        }

        Text {
            width: parent.width
            text: "Quem tiver o código vê suas tarefas e pode aprovar pedidos. Não mande a foto do QR pra ninguém; se vazar, troque o código."
            font.family: Theme.fontFamily
            font.pixelSize: 11
            color: Theme.text4
            wrapMode: Text.Wrap
        }

        Item {
            width: parent.width
            height: closeButton.implicitHeight
            CapsuleButton {
                objectName: "phoneRotate"
                visible: root.model.canRotate
                kind: "secondary"
                text: "Trocar o código"
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: "Gera um código novo; os celulares que já abriram perdem o acesso"
                onClicked: rotateConfirm.open()
            }
            CapsuleButton {
                id: closeButton
                objectName: "phoneClose"
                anchors.right: parent.right
                kind: "primary"
                text: "Fechar"
                onClicked: root.model.close()
            }
        }
    }

    ConfirmDialog {
        id: rotateConfirm
        objectName: "phoneRotateQuestion"
        namePrefix: "phoneRotate"
        title: "Trocar o código?"
        message: "Os celulares que já abriram a página perdem o acesso. É só escanear o QR novo."
        actionText: "Trocar"
        destructive: true
        onAccepted: root.model.rotateToken()
    }
}
