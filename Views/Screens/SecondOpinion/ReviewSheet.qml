import QtQuick
import Varnel.Screens
import QtQuick.Controls
import Varnel.Design

// The content of the second-opinion sheet: who reviews and how much of the
// work, for the task its model holds (the store's `reviewingTaskID`).
Rectangle {
    id: root

    required property ReviewSheetModel model

    implicitWidth: 440
    implicitHeight: column.implicitHeight + 44
    color: Theme.panel
    radius: 14
    focus: true

    Keys.onEscapePressed: root.model.dismiss()
    Keys.onReturnPressed: root.model.request()
    Keys.onEnterPressed: root.model.request()

    Column {
        id: column
        x: 22
        y: 22
        width: root.width - 44
        spacing: 16

        Column {
            width: parent.width
            spacing: 2
            Text {
                text: "Segunda opinião"
                font.family: Theme.fontFamily
                font.pixelSize: 16
                font.weight: Font.DemiBold
                color: Theme.text
            }
            Text {
                objectName: "taskTitle"
                width: parent.width
                text: root.model.taskTitle
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: Theme.text4
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }

        Text {
            width: parent.width
            text: "Outro agente lê o diff (sem editar nada) e aponta problemas. O comentário fica no passo e o maestro também vê."
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.text3
            wrapMode: Text.Wrap
        }

        Row {
            spacing: 10
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Quem revisa"
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: Theme.text2
            }
            ComboBox {
                id: picker
                objectName: "reviewerPicker"
                width: 260
                model: root.model.reviewers
                textRole: "text"
                valueRole: "profileId"
                currentIndex: root.model.reviewerIndex
                onActivated: index => {
                    root.model.reviewerIndex = index
                    // the pick broke the binding; the next showing's choice comes from the model
                    picker.currentIndex = Qt.binding(() => root.model.reviewerIndex)
                }
                font.family: Theme.fontFamily
                font.pixelSize: 12
                Accessible.name: "Quem revisa"

                contentItem: Text {
                    leftPadding: 10
                    rightPadding: picker.indicator ? picker.indicator.width : 0
                    text: picker.displayText
                    textFormat: Text.PlainText
                    font: picker.font
                    color: Theme.text
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                }
                background: Rectangle {
                    implicitHeight: 28
                    radius: 8
                    color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, Theme.dark ? 0.08 : 0.05)
                    border.width: 1
                    border.color: Theme.hairline
                }

                FocusRing {
                    objectName: "focusRing"
                    anchors.fill: parent
                    shapeRadius: (picker.background as Rectangle)?.radius ?? 0
                    visible: picker.visualFocus
                }
            }
        }

        GlassSegments {
            id: scope
            objectName: "scope"
            items: [{ value: false, title: "Último passo" }, { value: true, title: "Tudo até agora" }]
            selection: root.model.cumulative
            onActivated: value => {
                root.model.cumulative = value
                // the choice broke the binding; the next showing starts from the model
                scope.selection = Qt.binding(() => root.model.cumulative)
            }
        }

        Row {
            anchors.right: parent.right
            spacing: 8
            CapsuleButton {
                objectName: "cancelButton"
                kind: "secondary"
                text: "Cancelar"
                onClicked: root.model.dismiss()
            }
            CapsuleButton {
                objectName: "requestButton"
                kind: "primary"
                text: "Pedir opinião"
                enabled: root.model.canRequest
                onClicked: root.model.request()
            }
        }
    }
}
