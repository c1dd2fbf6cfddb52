import QtQuick
import Varnel.Design
import Varnel.Screens

// One listed secret: its name, the value masked or shown, and the buttons.
// The shown value can be selected and copied by the person; nothing else
// copies it.
Rectangle {
    id: root

    required property ProjectSecretsModel secrets
    required property string name
    required property bool revealed
    required property string value

    implicitHeight: 30
    radius: 8
    color: Theme.well

    Row {
        id: start
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            symbol: "key.fill"
            size: 10
            color: Theme.amber
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.name
            textFormat: Text.PlainText
            font.family: Theme.monoFamily
            font.pixelSize: 12
            color: Theme.text
        }
    }
    Row {
        id: end
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        TextEdit {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, 220, root.width - start.width - 8 * 2 - 3 * 30 - 16)
            readOnly: true
            selectByMouse: root.revealed
            text: root.value
            textFormat: TextEdit.PlainText
            clip: true
            horizontalAlignment: TextEdit.AlignRight
            font.family: Theme.monoFamily
            font.pixelSize: 11
            color: root.revealed ? Theme.text2 : Theme.text4
            Accessible.name: root.revealed ? "Valor de " + root.name : "Valor escondido de " + root.name
        }
        IconButton {
            objectName: "secretReveal"
            size: 22
            symbol: root.revealed ? "eye.slash" : "eye"
            help: root.revealed ? "Esconder" : "Mostrar o valor"
            onClicked: root.secrets.toggleReveal(root.name)
        }
        IconButton {
            objectName: "secretEdit"
            size: 22
            symbol: "pencil"
            help: "Editar"
            onClicked: root.secrets.startEditing(root.name)
        }
        IconButton {
            objectName: "secretRemove"
            size: 22
            symbol: "trash"
            help: "Apagar"
            onClicked: root.secrets.askRemove(root.name)
        }
    }
}
