import QtQuick
import Varnel.Design
import Varnel.Screens

// The inside of a question asked before a project leaves the list: the
// dialog's title, its explanation and its two buttons.
Column {
    id: root

    required property ConfirmDialog dialog

    spacing: 12
    width: 340
    Text {
        width: parent.width
        text: root.dialog.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.fontFamily
        font.pixelSize: 15
        font.weight: Font.DemiBold
        color: Theme.text
    }
    Text {
        objectName: root.dialog.namePrefix + "Message"
        width: parent.width
        text: root.dialog.message
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.fontFamily
        font.pixelSize: 13
        color: Theme.text2
    }
    Row {
        anchors.right: parent.right
        spacing: 8
        CapsuleButton {
            objectName: root.dialog.namePrefix + "Cancel"
            kind: "secondary"
            text: "Cancelar"
            onClicked: root.dialog.close()
        }
        CapsuleButton {
            objectName: root.dialog.namePrefix + "Confirm"
            kind: root.dialog.destructive ? "primary" : "secondary"
            text: root.dialog.actionText
            onClicked: {
                root.dialog.close()
                root.dialog.accepted()
            }
        }
    }
}
