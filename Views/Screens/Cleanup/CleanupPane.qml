pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The leftover task copies with their sizes, ticks to choose which to
// delete, the merged-branches option and the two buttons.
Item {
    id: root

    readonly property CleanupModel model: CleanupModel {}

    implicitWidth: 520
    implicitHeight: column.implicitHeight + 44
    Component.onCompleted: model.reload()
    Keys.onEscapePressed: model.close()

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: Theme.panel
    }

    Column {
        id: column
        x: 22
        y: 22
        width: parent.width - 44
        spacing: 14

        Row {
            width: parent.width
            spacing: 8
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "externaldrive"
                size: 15
                color: Theme.text3
            }
            Text {
                id: heading
                anchors.verticalCenter: parent.verticalCenter
                text: "Limpar cópias"
                font.family: Theme.fontFamily
                font.pixelSize: 16
                font.weight: Font.DemiBold
                color: Theme.text
            }
            Item {
                width: parent.width - 23 - 16 - heading.width - totalLabel.width
                height: 1
            }
            Text {
                id: totalLabel
                objectName: "cleanupTotal"
                anchors.verticalCenter: parent.verticalCenter
                text: root.model.totalText
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 11
                color: Theme.text4
            }
        }

        Text {
            width: parent.width
            text: "Cada tarefa roda numa cópia do projeto. Estas são de tarefas arquivadas ou sobraram sem tarefa. Apagar libera espaço; os passos e o branch continuam guardados no repositório."
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.text3
        }

        Item {
            width: parent.width
            height: 260
            ScrollView {
                objectName: "cleanupList"
                anchors.fill: parent
                ScrollBar.vertical.policy: ScrollBar.AlwaysOn
                ListView {
                    id: list
                    clip: true
                    spacing: 2
                    model: root.model
                    delegate: CleanupRow {
                        width: list.width - 12
                        onTickRequested: (row, ticked) => root.model.setChecked(row, ticked)
                    }
                }
            }
            BusyIndicator {
                objectName: "cleanupSpinner"
                anchors.horizontalCenter: parent.horizontalCenter
                y: 20
                width: 20
                height: 20
                visible: root.model.loading
                running: visible
            }
            Text {
                objectName: "cleanupNothing"
                anchors.horizontalCenter: parent.horizontalCenter
                y: 20
                visible: root.model.empty
                text: "Nada pra limpar."
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: Theme.text4
            }
        }

        CheckBox {
            objectName: "cleanupBranches"
            text: "Apagar também os branches que já foram juntados"
            checked: root.model.branches
            onToggled: root.model.branches = checked
            font.family: Theme.fontFamily
            font.pixelSize: 12
            palette.windowText: Theme.text
            Accessible.name: text
        }

        Text {
            objectName: "cleanupError"
            width: parent.width
            visible: text.length > 0
            text: root.model.errorText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.coral
        }

        Row {
            anchors.right: parent.right
            spacing: 8
            CapsuleButton {
                objectName: "sheetCloseButton_cleanup"
                kind: "secondary"
                text: "Fechar"
                onClicked: root.model.close()
            }
            CapsuleButton {
                objectName: "cleanupDelete"
                kind: "primary"
                text: root.model.deleteLabel
                enabled: root.model.canDelete
                // While deleting, a spinner in place of the words.
                contentItem: Text {
                    text: root.model.deleteLabel
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: root.model.working ? "transparent" : "white"
                    BusyIndicator {
                        anchors.centerIn: parent
                        width: 16
                        height: 16
                        visible: root.model.working
                        running: visible
                    }
                }
                onClicked: root.model.deleteSelected()
            }
        }
    }
}
