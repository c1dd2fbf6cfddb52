import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// "Avisar no celular": the ntfy switch, the topic and its QR code, the
// server field with its hint, the test and the topic change.
Item {
    id: root

    required property PhoneSheetModel model

    implicitHeight: column.implicitHeight + 24

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: Theme.well
        opacity: 0.5
    }

    Column {
        id: column
        x: 12
        y: 12
        width: parent.width - 24
        spacing: 10

        Item {
            width: parent.width
            height: Math.max(fold.implicitHeight, alertsSwitch.implicitHeight)
            AbstractButton {
                id: fold
                objectName: "phoneAlertsFold"
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: implicitContentWidth
                implicitHeight: implicitContentHeight
                Accessible.name: "Avisar no celular"
                onClicked: root.model.toggleAlerts()
                contentItem: Row {
                    spacing: 6
                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: root.model.alertsOpen ? "chevron.down" : "chevron.right"
                        size: 9
                        color: Theme.text4
                    }
                    Text {
                        text: "Avisar no celular"
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                        font.weight: Font.Medium
                        color: Theme.text
                    }
                }

                FocusRing {
                    objectName: "focusRing"
                    anchors.fill: parent
                    shapeRadius: (fold.background as Rectangle)?.radius ?? 0
                    visible: fold.visualFocus
                }
            }
            Switch {
                id: alertsSwitch
                objectName: "phoneAlertsSwitch"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                checked: root.model.alertsEnabled
                Accessible.name: "Avisar no celular"
                onToggled: root.model.setAlertsEnabled(checked)
            }
        }

        Text {
            width: parent.width
            visible: root.model.alertsOpen
            text: "Manda um aviso curto (nome da tarefa e \"Precisa de você\" ou \"Terminou\") pelo ntfy, mesmo com o celular longe. Nada de código, comando ou arquivo sai do computador."
            font.family: Theme.fontFamily
            font.pixelSize: 11
            color: Theme.text4
            wrapMode: Text.Wrap
        }

        Text {
            objectName: "phoneAlertsLeaving"
            width: parent.width
            visible: root.model.alertsOpen
            text: root.model.alertsLeaving
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 11
            color: Theme.text3
            wrapMode: Text.Wrap
        }

        Row {
            width: parent.width
            visible: root.model.alertsOpen
            spacing: 14
            PhoneQrBox {
                width: 110
                height: 110
                text: root.model.topicAddress
            }
            Column {
                width: parent.width - 124
                spacing: 8
                Text {
                    width: parent.width
                    text: "1. Instale o app ntfy no celular. 2. Toque em + e assine este tópico (ou aponte a câmera pro QR)."
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                    color: Theme.text3
                    wrapMode: Text.Wrap
                }
                Rectangle {
                    width: topicText.implicitWidth + 16
                    height: topicText.implicitHeight + 10
                    radius: 8
                    color: Theme.well
                    TextEdit {
                        id: topicText
                        objectName: "phoneTopic"
                        x: 8
                        y: 5
                        text: root.model.topic
                        textFormat: TextEdit.PlainText
                        readOnly: true
                        selectByMouse: true
                        font.family: Theme.monoFamily
                        font.pixelSize: 11
                        color: Theme.text2
                        Accessible.name: "Tópico do ntfy"
                    }
                }
                TextField {
                    id: phoneServerFieldInput
                    objectName: "phoneServerField"
                    width: parent.width
                    text: root.model.serverText
                    placeholderText: "Servidor"
                    font.family: Theme.monoFamily
                    font.pixelSize: 11
                    color: Theme.text
                    leftPadding: 8
                    rightPadding: 8
                    topPadding: 5
                    bottomPadding: 5
                    background: Rectangle { radius: 8; color: Theme.well }
                    Accessible.name: "Servidor do ntfy"
                    onTextEdited: root.model.serverText = text
                    onAccepted: root.model.submitServer()

                    FocusRing {
                        objectName: "focusRing"
                        anchors.fill: parent
                        shapeRadius: (phoneServerFieldInput.background as Rectangle)?.radius ?? 0
                        control: phoneServerFieldInput
                    }
                }
                Text {
                    objectName: "phoneServerHint"
                    width: parent.width
                    visible: text.length > 0
                    text: root.model.serverHint
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                    color: Theme[root.model.serverHintTone]
                    wrapMode: Text.Wrap
                }
                Row {
                    spacing: 8
                    CapsuleButton {
                        objectName: "phoneTest"
                        kind: "secondary"
                        text: "Mandar um teste"
                        enabled: root.model.canTest
                        onClicked: root.model.sendTest()
                    }
                    CapsuleButton {
                        objectName: "phoneRotateTopic"
                        kind: "secondary"
                        text: "Trocar o tópico"
                        onClicked: topicConfirm.open()
                    }
                    Text {
                        objectName: "phoneTestResult"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: text.length > 0
                        text: root.model.testText
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 11
                        color: Theme[root.model.testTone]
                    }
                }
                Text {
                    width: parent.width
                    visible: root.model.showNoRemoteHint
                    text: "Sem \"Fora de casa\", tocar no aviso não abre a página."
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                    color: Theme.text4
                    wrapMode: Text.Wrap
                }
            }
        }
    }

    ConfirmDialog {
        id: topicConfirm
        objectName: "phoneTopicQuestion"
        namePrefix: "phoneTopic"
        title: "Trocar o tópico?"
        message: "Quem assinou o tópico antigo para de receber. Assine o novo no celular."
        actionText: "Trocar"
        destructive: true
        onAccepted: root.model.rotateTopic()
    }
}
