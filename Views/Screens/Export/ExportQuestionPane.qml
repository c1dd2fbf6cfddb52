import QtQuick
import Varnel.Design
import Varnel.Screens

// The inside of the export's question: why, and the two answers.
Item {
    id: pane

    required property ExportQuestionModel question
    signal cancelled()

    implicitWidth: 440
    implicitHeight: column.implicitHeight + 44
    focus: true
    Column {
        id: column
        x: 22
        y: 22
        width: parent.width - 44
        spacing: 14
        Row {
            spacing: 8
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "lock.fill"
                size: 14
                color: Theme.amber
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Os segredos não puderam ser lidos"
                font.family: Theme.fontFamily
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: Theme.text
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
        }
        Text {
            objectName: "exportQuestionMessage"
            width: parent.width
            text: pane.question.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.text3
        }
        Item {
            width: parent.width
            height: saveButton.implicitHeight
            Row {
                anchors.right: parent.right
                spacing: 8
                CapsuleButton {
                    objectName: "exportQuestionCancel"
                    kind: "secondary"
                    text: "Cancelar"
                    onClicked: pane.cancelled()
                }
                CapsuleButton {
                    id: saveButton
                    objectName: "exportQuestionSave"
                    kind: "primary"
                    text: "Salvar sem esconder"
                    onClicked: pane.question.answer(true)
                }
            }
        }
    }
}
