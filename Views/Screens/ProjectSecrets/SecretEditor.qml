import QtQuick
import Varnel.Design
import Varnel.Screens

// The editor of one secret, new or listed: name and value fields, the
// name's problem, and the buttons.
Rectangle {
    id: root

    required property ProjectSecretsModel secrets
    readonly property bool isNew: secrets.editingNew

    // Brought into view whole when one of its fields takes the keyboard,
    // so its buttons show beside the field being typed in.
    readonly property bool keepsTogether: true

    implicitHeight: column.implicitHeight + 16
    radius: 8
    color: "transparent"
    border.color: Theme.hairline

    Column {
        id: column
        x: 8
        y: 8
        width: root.width - 16
        spacing: 6
        Row {
            width: parent.width
            spacing: 8
            SettingsField {
                objectName: "secretName"
                width: 210
                mono: true
                label: "Nome do segredo"
                placeholderText: "NOME, ex.: OPENAI_API_KEY"
                text: root.secrets.draftName
                onEdited: value => root.secrets.draftName = value
                // Return here neither saves the secret nor the sheet.
                Keys.onReturnPressed: {}
                Keys.onEnterPressed: {}
            }
            SettingsField {
                objectName: "secretValue"
                width: parent.width - 218
                mono: true
                echoMode: TextInput.Password
                label: "Valor do segredo"
                placeholderText: root.isNew ? "Valor" : "Novo valor (vazio = manter o atual)"
                text: root.secrets.draftValue
                onEdited: value => root.secrets.draftValue = value
                // Saves the secret whatever the button's state, and only it.
                Keys.onReturnPressed: root.secrets.commit()
                Keys.onEnterPressed: root.secrets.commit()
            }
        }
        Text {
            visible: text !== ""
            width: parent.width
            text: root.secrets.nameProblem
            textFormat: Text.PlainText
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 11
            color: Theme.amber
        }
        Row {
            anchors.right: parent.right
            spacing: 8
            CapsuleButton {
                objectName: "secretCancel"
                kind: "quiet"
                text: "Cancelar"
                onClicked: root.secrets.cancelEditing()
            }
            CapsuleButton {
                objectName: "secretSave"
                kind: "primary"
                text: root.isNew ? "Guardar no Chaveiro" : "Salvar"
                enabled: root.secrets.canSave
                onClicked: root.secrets.commit()
            }
        }
    }
}
