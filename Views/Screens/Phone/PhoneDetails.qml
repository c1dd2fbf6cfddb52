import QtQuick
import Varnel.Design
import Varnel.Screens

// Beside the QR code: how to pair, the address with its copy button and the
// phones seen; or the server's state when there is nothing to pair with.
Column {
    id: root

    required property PhoneSheetModel model

    spacing: 12

    PhoneStatusLine {
        width: root.width
        visible: !root.model.showPairing
        title: root.model.statusTitle
        detail: root.model.statusDetail
        tone: root.model.statusTone
    }

    Column {
        width: root.width
        visible: root.model.showPairing
        spacing: 4
        Text {
            width: parent.width
            text: "Aponte a câmera do celular pro código."
            font.family: Theme.fontFamily
            font.pixelSize: 13
            font.weight: Font.Medium
            color: Theme.text
            wrapMode: Text.Wrap
        }
        Text {
            width: parent.width
            text: "Ou abra no navegador do celular:"
            font.family: Theme.fontFamily
            font.pixelSize: 11
            color: Theme.text4
            wrapMode: Text.Wrap
        }
    }

    Rectangle {
        width: root.width
        visible: root.model.showPairing
        height: addressRow.implicitHeight + 16
        radius: 9
        color: Theme.well
        Row {
            id: addressRow
            x: 10
            y: 8
            width: parent.width - 20
            spacing: 4
            TextEdit {
                objectName: "phoneAddress"
                width: parent.width - copyButton.width - 4
                anchors.verticalCenter: parent.verticalCenter
                text: root.model.address
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.WrapAnywhere
                font.family: Theme.monoFamily
                font.pixelSize: 11
                color: Theme.text2
                // Read as text, so a screen reader says the address and not
                // only the field's name.
                Accessible.role: Accessible.StaticText
                Accessible.name: "Endereço da página"
            }
            IconButton {
                id: copyButton
                objectName: "phoneCopy"
                size: 26
                symbol: root.model.copied ? "checkmark" : "doc.on.doc"
                help: "Copiar o endereço"
                onClicked: root.model.copyAddress()
            }
        }
    }

    Row {
        visible: root.model.showPairing
        spacing: 6
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 7
            height: 7
            radius: 3.5
            color: root.model.phonesActive ? Theme.green : Theme.text4
        }
        Text {
            objectName: "phonePhones"
            text: root.model.phonesText
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.text3
        }
    }
}
