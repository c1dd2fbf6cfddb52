import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The question before a chosen folder is prepared as a project: open while
// the question is; its first button prepares, "Cancelar" (or Escape) leaves
// the folder as it is. The window root places it once: `PrepareSheet {}`.
SheetPopup {
    id: root

    readonly property PrepareSheetModel model: PrepareSheetModel {}

    objectName: "prepareSheet"
    shown: model.open
    // Closing in any way but the first button is a no.
    onClosed: model.cancel()

    contentItem: Column {
        padding: 22
        spacing: 12
        width: 420
        Accessible.role: Accessible.Dialog
        Accessible.name: root.model.title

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
