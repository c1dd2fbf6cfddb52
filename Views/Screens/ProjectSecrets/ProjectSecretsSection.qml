import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The project's secrets inside its settings: the list, one editor at a
// time, the failure line and the help. Every change goes to the keychain at
// once, apart from the sheet's "Salvar" and "Cancelar".
Column {
    id: root

    property alias projectId: model.projectId
    readonly property ProjectSecretsModel secrets: ProjectSecretsModel { id: model }

    spacing: 6

    Text {
        visible: model.showsEmptyHint
        text: "Nenhum segredo ainda."
        font.family: Theme.fontFamily
        font.pixelSize: 12
        color: Theme.text4
    }
    Repeater {
        model: model
        delegate: Loader {
            id: slot
            required property string name
            required property bool revealed
            required property string value
            required property bool editing
            width: root.width
            sourceComponent: editing ? editorPart : rowPart
            Component {
                id: rowPart
                SecretRow {
                    width: slot.width
                    secrets: model
                    name: slot.name
                    revealed: slot.revealed
                    value: slot.value
                }
            }
        }
    }
    Loader {
        width: root.width
        active: model.editingNew
        visible: active
        sourceComponent: editorPart
    }
    CapsuleButton {
        objectName: "secretAdd"
        visible: !model.editingNew
        kind: "quiet"
        text: "Adicionar segredo"
        onClicked: model.startNew()
    }
    Row {
        visible: model.locked
        width: root.width
        spacing: 8
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - unlockButton.width - 8
            text: "O chaveiro do sistema está trancado: destranque pra ver e guardar segredos."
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
            enabled: !model.busy
            onClicked: model.unlock()
        }
    }
    Text {
        objectName: "secretError"
        visible: text !== ""
        width: root.width
        text: model.error
        textFormat: Text.PlainText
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

    Component {
        id: editorPart
        SecretEditor { secrets: model }
    }

    Dialog {
        id: confirm
        objectName: "secretRemoveConfirm"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        visible: model.removing !== ""
        title: model.removeTitle
        onClosed: if (model.removing !== "") model.cancelRemove()
        Text {
            text: "Os agentes abertos depois disso não recebem mais essa variável."
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.text
        }
        footer: Row {
            padding: 12
            spacing: 8
            layoutDirection: Qt.RightToLeft
            CapsuleButton {
                objectName: "secretRemoveConfirmButton"
                kind: "primary"
                text: "Apagar do Chaveiro"
                onClicked: model.confirmRemove()
            }
            CapsuleButton {
                objectName: "secretRemoveCancel"
                kind: "secondary"
                text: "Cancelar"
                onClicked: model.cancelRemove()
            }
        }
    }
}
