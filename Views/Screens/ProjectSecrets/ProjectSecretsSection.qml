pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The project's secrets inside its settings: the list, one editor at a
// time, the failure line and the help. Every change goes to the keychain at
// once, apart from the sheet's "Salvar" and "Cancelar".
Column {
    id: root

    property alias projectId: secretsModel.projectId
    readonly property ProjectSecretsModel secrets: ProjectSecretsModel { id: secretsModel }

    spacing: 6
    // Read anew each time the sheet shows it; nothing kept once it hides.
    onVisibleChanged: visible ? secretsModel.reload() : secretsModel.drop()

    Text {
        visible: secretsModel.showsEmptyHint
        text: "Nenhum segredo ainda."
        font.family: Theme.fontFamily
        font.pixelSize: 12
        color: Theme.text4
    }
    Repeater {
        model: secretsModel
        delegate: Item {
            id: slot
            required property string name
            required property bool revealed
            required property string value
            required property bool editing
            width: root.width
            implicitHeight: editing ? editorSlot.implicitHeight : row.implicitHeight
            SecretRow {
                id: row
                visible: !slot.editing
                width: slot.width
                secrets: secretsModel
                name: slot.name
                revealed: slot.revealed
                value: slot.value
            }
            SecretEditor {
                id: editorSlot
                width: slot.width
                visible: slot.editing
                secrets: secretsModel
            }
        }
    }
    SecretEditor {
        width: root.width
        visible: secretsModel.editingNew
        secrets: secretsModel
    }
    CapsuleButton {
        objectName: "secretAdd"
        visible: !secretsModel.editingNew
        kind: "quiet"
        text: "Adicionar segredo"
        onClicked: secretsModel.startNew()
        contentItem: Row {
            spacing: 6
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "plus"
                size: 11
                color: Theme.text
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Adicionar segredo"
                font.family: Theme.fontFamily
                font.pixelSize: 12
                font.weight: Font.Medium
                color: Theme.text
            }
        }
    }
    Row {
        visible: secretsModel.locked
        width: root.width
        spacing: 8
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - unlockButton.width - 8
            text: "O chaveiro do sistema está trancado: destranque pra ver e guardar segredos."
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 11
            color: Theme.amber
        }
        CapsuleButton {
            id: unlockButton
            objectName: "secretUnlock"
            kind: "quiet"
            text: "Destrancar"
            enabled: !secretsModel.busy
            onClicked: secretsModel.unlock()
        }
    }
    Text {
        objectName: "secretError"
        visible: text !== ""
        width: root.width
        text: secretsModel.error
        textFormat: Text.PlainText
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
        wrapMode: Text.Wrap
        font.family: Theme.fontFamily
        font.pixelSize: 11
        color: Theme.delText
    }
    Text {
        width: root.width
        text: "Ficam no chaveiro do sistema, nunca no state.json nem em arquivos da cópia. Viram variáveis de ambiente no terminal de cada agente deste projeto e na prévia ao vivo (abertos depois de salvar): o agente consegue ler o valor, então guarde aqui só o que ele pode usar."
        wrapMode: Text.Wrap
        font.family: Theme.fontFamily
        font.pixelSize: 11
        color: Theme.text4
    }

    Dialog {
        id: confirm
        objectName: "secretRemoveConfirm"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        visible: secretsModel.removing !== ""
        title: secretsModel.removeTitle
        padding: 16
        background: Rectangle {
            color: Theme.panel
            radius: 12
            border.color: Theme.hairline
        }
        header: Text {
            padding: 16
            bottomPadding: 0
            text: secretsModel.removeTitle
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: Theme.text
        }
        onClosed: if (secretsModel.removing !== "") secretsModel.cancelRemove()
        Text {
            text: "Os agentes abertos depois disso não recebem mais essa variável."
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.text
        }
        footer: Row {
            padding: 16
            topPadding: 0
            spacing: 8
            layoutDirection: Qt.RightToLeft
            CapsuleButton {
                objectName: "secretRemoveConfirmButton"
                kind: "primary"
                text: "Apagar do Chaveiro"
                onClicked: secretsModel.confirmRemove()
            }
            CapsuleButton {
                objectName: "secretRemoveCancel"
                kind: "secondary"
                text: "Cancelar"
                onClicked: secretsModel.cancelRemove()
            }
        }
    }
}
