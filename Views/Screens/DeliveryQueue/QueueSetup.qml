pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The set-up face: how to deliver, which tasks in which order, the
// warnings of the ticked tasks, and the start.
Column {
    id: root

    required property DeliveryQueueSheetModel model
    signal closeRequested()

    spacing: 16

    // Nothing to deliver.
    Column {
        width: parent.width
        spacing: 12
        visible: root.model.emptyShown
        Text {
            objectName: "queueEmpty"
            width: parent.width
            wrapMode: Text.Wrap
            text: "Nenhuma tarefa com mudanças pra levar neste projeto. Quando um agente terminar um passo com mudanças, ela aparece aqui."
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.text3
        }
        CapsuleButton {
            objectName: "queueEmptyClose"
            anchors.right: parent.right
            kind: "secondary"
            text: "Fechar"
            onClicked: root.closeRequested()
        }
    }

    Column {
        width: parent.width
        spacing: 16
        visible: !root.model.emptyShown

        Column {
            width: parent.width
            spacing: 8
            Text {
                text: "Como"
                font.family: Theme.fontFamily
                font.pixelSize: 11
                font.weight: Font.DemiBold
                color: Theme.text4
            }
            Row {
                width: parent.width
                spacing: 8
                DeliverModeCard {
                    objectName: "queueModeMerge"
                    width: (parent.width - 8) / 2
                    symbol: "arrow.triangle.merge"
                    title: root.model.mergeTitle
                    subtitle: "um merge por tarefa, na ordem da lista"
                    selected: root.model.mode === "merge"
                    onClicked: root.model.mode = "merge"
                }
                DeliverModeCard {
                    objectName: "queueModePullRequest"
                    width: (parent.width - 8) / 2
                    symbol: "arrow.up.forward.app"
                    title: "Abrir PRs"
                    subtitle: root.model.pullRequestDetail
                    enabled: root.model.hasRemote
                    selected: root.model.mode === "pullRequest"
                    onClicked: root.model.mode = "pullRequest"
                }
            }
        }

        Column {
            width: parent.width
            spacing: 6
            Item {
                width: parent.width
                height: toggleAll.implicitHeight
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Tarefas, na ordem em que entram"
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    color: Theme.text4
                }
                CapsuleButton {
                    id: toggleAll
                    objectName: "queueToggleAll"
                    anchors.right: parent.right
                    kind: "quiet"
                    text: root.model.toggleAllLabel
                    onClicked: root.model.toggleAll()
                }
            }
            ListView {
                id: list
                objectName: "queueCandidates"
                width: parent.width
                height: Math.min(contentHeight, 300)
                clip: true
                spacing: 4
                interactive: contentHeight > height
                boundsBehavior: Flickable.StopAtBounds
                model: root.model.rows
                Accessible.role: Accessible.List
                Accessible.name: "Tarefas, na ordem em que entram"
                move: Transition { MotionAnimation { properties: "y" } }
                moveDisplaced: Transition { MotionAnimation { properties: "y" } }
                delegate: CandidateRowView {
                    width: list.width
                    sheet: root.model
                }
            }
            Text {
                width: parent.width
                wrapMode: Text.Wrap
                text: "Arraste ou use as setas pra mudar a ordem. As mais antigas primeiro costumam conflitar menos."
                font.family: Theme.fontFamily
                font.pixelSize: 11
                color: Theme.text4
            }
        }

        Text {
            objectName: "queueChecking"
            width: parent.width
            visible: root.model.checking
            text: root.model.checkingText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.text3
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        DeliveryWarningsBox {
            objectName: "queueWarnings"
            width: parent.width
            warnings: root.model.warnings
            acknowledged: root.model.acknowledged
            onAcknowledgedEdited: (value) => root.model.acknowledged = value
        }

        CheckBox {
            objectName: "queueArchiveAfter"
            text: "Arquivar cada tarefa depois de levar"
            checked: root.model.archiveAfter
            onToggled: root.model.archiveAfter = checked
            font.family: Theme.fontFamily
            font.pixelSize: 12
            palette.windowText: Theme.text3
            Accessible.name: text
        }

        Item {
            width: parent.width
            height: Math.max(explain.implicitHeight, buttons.implicitHeight)
            Text {
                id: explain
                anchors.left: parent.left
                anchors.right: buttons.left
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                wrapMode: Text.Wrap
                text: root.model.explanation
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 11
                color: Theme.text4
            }
            Row {
                id: buttons
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                CapsuleButton {
                    objectName: "queueCancel"
                    kind: "secondary"
                    text: "Cancelar"
                    onClicked: root.closeRequested()
                }
                CapsuleButton {
                    objectName: "queueStart"
                    kind: "approve"
                    text: root.model.startLabel
                    enabled: root.model.canStart
                    onClicked: root.model.start()
                }
            }
        }
    }

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: root.visible && !root.model.emptyShown && root.model.canStart
        onActivated: root.model.start()
    }
}
