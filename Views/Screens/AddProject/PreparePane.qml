import QtQuick
import Varnel.Design
import Varnel.Screens

// The inside of the question before a folder is prepared: its title, what
// preparing does, and the two buttons, the first one holding the keyboard.
FocusScope {
    id: root

    required property PrepareSheetModel model

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight
    Accessible.role: Accessible.Dialog
    Accessible.name: root.model.title

    Column {
        id: column
        padding: 22
        spacing: 12
        width: 420

        Text {
            objectName: "prepareTitle"
            width: 376
            text: root.model.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: Theme.text
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            objectName: "prepareMessage"
            width: 376
            text: root.model.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            lineHeight: 1.15
            font.family: Theme.fontFamily
            font.pixelSize: 13
            color: Theme.text2
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 22
            spacing: 8
            CapsuleButton {
                objectName: "prepareCancel"
                kind: "secondary"
                text: root.model.cancelText
                Accessible.role: Accessible.Button
                onClicked: root.model.cancel()
            }
            CapsuleButton {
                objectName: "prepareConfirm"
                kind: "primary"
                text: root.model.confirmText
                focus: true
                Accessible.role: Accessible.Button
                onClicked: root.model.confirm()
            }
        }
    }
}
