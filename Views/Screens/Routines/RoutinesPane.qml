pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// Every routine with its next and last run and its actions, the line that
// says where routines are made, and "Novo pedido" / "Fechar".
Item {
    id: root

    readonly property RoutinesModel model: RoutinesModel {}

    implicitWidth: 560
    implicitHeight: column.implicitHeight + 48
    focus: true
    Component.onCompleted: forceActiveFocus()
    Keys.onEscapePressed: root.model.close()

    // The relative times ("hoje às", "amanhã às") follow the clock.
    Timer {
        interval: 60000
        repeat: true
        running: true
        onTriggered: root.model.refresh()
    }

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: Theme.panel
    }

    Column {
        id: column
        x: 24
        y: 24
        width: parent.width - 48
        spacing: 14

        Row {
            spacing: 8
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "repeat"
                size: 15
                color: Theme.text3
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Rotinas"
                font.family: Theme.fontFamily
                font.pixelSize: 16
                font.weight: Font.DemiBold
                color: Theme.text
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
        }

        Text {
            objectName: "routinesExplanation"
            width: parent.width
            text: "Pedidos que repetem sozinhos. Pra criar uma, escreva o pedido na tela inicial e use + → Rodar depois → Repetir…"
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.text3
        }

        Item {
            width: parent.width
            height: 300
            ScrollView {
                objectName: "routinesList"
                anchors.fill: parent
                ScrollBar.vertical.policy: ScrollBar.AlwaysOn
                ListView {
                    id: list
                    clip: true
                    spacing: 6
                    model: root.model
                    delegate: RoutineRow {
                        width: list.width - 12
                        onRunRequested: row => root.model.runNow(row)
                        onPauseRequested: row => root.model.togglePaused(row)
                        onDeleteRequested: row => {
                            root.model.askDelete(row)
                            deleteQuestion.open()
                        }
                    }
                }
            }
            Text {
                objectName: "routinesNone"
                width: parent.width
                topPadding: 20
                horizontalAlignment: Text.AlignHCenter
                visible: root.model.empty
                text: "Nenhuma rotina ainda."
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: Theme.text4
            }
        }

        Item {
            width: parent.width
            height: closeButton.implicitHeight
            CapsuleButton {
                objectName: "routinesNew"
                kind: "quiet"
                text: "Novo pedido"
                onClicked: root.model.newRequest()
            }
            CapsuleButton {
                id: closeButton
                objectName: "sheetCloseButton_routines"
                anchors.right: parent.right
                kind: "secondary"
                text: "Fechar"
                onClicked: root.model.close()
            }
        }
    }

    // The question before a routine is deleted, over the sheet dimmed.
    ConfirmDialog {
        id: deleteQuestion
        objectName: "routineDeleteQuestion"
        namePrefix: "routineDelete"
        title: root.model.question
        message: "Ela para de rodar e sai da lista de rotinas. Não dá pra desfazer."
        actionText: "Apagar"
        destructive: true
        onAccepted: root.model.confirmAsked()
        onClosed: root.model.questionClosed()
    }
    Connections {
        target: root.model
        // A routine deleted elsewhere takes its question along.
        function onQuestionChanged() {
            if (root.model.question.length === 0 && deleteQuestion.opened)
                deleteQuestion.close()
        }
    }
}
