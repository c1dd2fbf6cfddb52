pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The content of the save sheet: the name and the end check, the recorded
// steps with where the flow starts (or the notice of an empty recording),
// the note and the buttons. The model holds the words and the rules.
FocusScope {
    id: root

    required property SaveFlowModel model
    // Ctrl+Return and "Salvar" ask for the save; "Cancelar" for the close.
    signal saveRequested()
    signal cancelRequested()

    function focusName() { nameField.forceActiveFocus() }

    implicitWidth: 480
    implicitHeight: column.implicitHeight + 44
    focus: true

    Shortcut {
        sequences: ["Ctrl+Return", "Ctrl+Enter"]
        enabled: root.model.canSave
        onActivated: root.saveRequested()
    }

    Column {
        id: column
        x: 22
        y: 22
        width: 436
        spacing: 14

        Row {
            spacing: 8
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "record.circle"
                size: 15
                color: Theme.red
            }
            Text {
                objectName: "saveFlowTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: root.model.title
                Accessible.role: Accessible.Heading
                Accessible.name: text
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: Theme.text
            }
        }

        SheetField {
            id: nameField
            objectName: "flowName"
            width: parent.width
            label: root.model.nameLabel
            placeholder: root.model.namePlaceholder
            text: root.model.name
            onEdited: value => { root.model.name = value }
        }
        Text {
            objectName: "flowReplaces"
            width: parent.width
            visible: root.model.replaces
            text: root.model.replaceNote
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 11
            color: Theme.amber
        }
        SheetField {
            objectName: "flowExpect"
            width: parent.width
            label: root.model.expectLabel
            placeholder: root.model.expectPlaceholder
            text: root.model.expect
            onEdited: value => { root.model.expect = value }
        }

        Column {
            width: parent.width
            spacing: 6
            Text {
                objectName: "flowStart"
                width: parent.width
                text: root.model.startText
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                font.family: Theme.monoFamily
                font.pointSize: 10.5 * 0.75
                color: Theme.text4
            }
            Rectangle {
                objectName: "flowSteps"
                visible: !root.model.empty
                width: parent.width
                height: Math.min(steps.contentHeight + 20, 180)
                radius: 9
                color: Theme.well
                ListView {
                    id: steps
                    objectName: "flowStepList"
                    anchors.fill: parent
                    anchors.margins: 10
                    clip: true
                    spacing: 4
                    model: root.model
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: ScrollBar { policy: steps.contentHeight > steps.height + 1 ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff }
                    delegate: Row {
                        id: step
                        required property string number
                        required property string label
                        objectName: "flowStepRow"
                        width: steps.width - 12
                        spacing: 8
                        Text {
                            width: 16
                            horizontalAlignment: Text.AlignRight
                            text: step.number
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pointSize: 10.5 * 0.75
                            font.weight: Font.DemiBold
                            color: Theme.text4
                            topPadding: 1.5
                        }
                        Text {
                            objectName: "flowStepLabel"
                            width: step.width - 24
                            text: step.label
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            font.family: Theme.fontFamily
                            font.pixelSize: 12
                            color: Theme.text2
                            Accessible.role: Accessible.StaticText
                            Accessible.name: step.number + ". " + text
                        }
                    }
                }
            }
            Text {
                objectName: "flowEmpty"
                visible: root.model.empty
                width: parent.width
                text: root.model.emptyNotice
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.fontFamily
                font.pointSize: 11.5 * 0.75
                color: Theme.delText
            }
        }

        Text {
            objectName: "flowNote"
            width: parent.width
            text: root.model.note
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 11
            color: Theme.text4
        }

        Row {
            anchors.right: parent.right
            spacing: 8
            CapsuleButton {
                objectName: "saveFlowCancel"
                kind: "secondary"
                text: root.model.cancelText
                onClicked: root.cancelRequested()
            }
            CapsuleButton {
                objectName: "saveFlowSave"
                kind: "primary"
                text: root.model.saveText
                enabled: root.model.canSave
                onClicked: root.saveRequested()
            }
        }
    }
}
