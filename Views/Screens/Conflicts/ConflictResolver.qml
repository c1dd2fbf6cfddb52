pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// Finishing by hand a merge that stopped on conflicts: the files on the
// left, the shown file's conflicts (or its whole-file choice) on the right,
// "Desfazer o merge" and "Concluir merge" below. The host sets the inputs
// and reacts to `done` (true: finished, false: undone).
Item {
    id: root

    property string taskId
    property string repo
    property var files: []
    property string target
    property bool archive: false
    // The files are read when it becomes active (at once by default).
    property bool active: true

    readonly property ConflictResolverModel model: ConflictResolverModel {
        taskId: root.taskId
        repo: root.repo
        files: root.files
        target: root.target
        archive: root.archive
        onDone: (finished) => root.done(finished)
    }

    signal done(bool finished)

    implicitHeight: column.implicitHeight
    Component.onCompleted: if (active) model.load()
    onActiveChanged: if (active) model.load()

    Column {
        id: column
        width: root.width
        spacing: 12

        Item {
            width: parent.width
            height: header.implicitHeight
            Row {
                id: header
                spacing: 6
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "arrow.triangle.merge"
                    size: 13
                    color: Theme.amber
                }
                Text {
                    objectName: "conflictHeader"
                    text: root.model.headerText
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: Theme.amber
                }
            }
            Text {
                objectName: "conflictCounter"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: root.model.counterText
                textFormat: Text.PlainText
                font.family: Theme.monoFamily
                font.pixelSize: 11
                color: Theme.text4
            }
        }

        Row {
            width: parent.width
            spacing: 10

            ListView {
                id: fileList
                objectName: "conflictFiles"
                width: 150
                height: 330
                spacing: 2
                clip: true
                model: root.model.fileList
                delegate: ConflictFileRow {
                    width: fileList.width
                    onChosen: (row) => root.model.select(row)
                }
            }

            ScrollView {
                id: pane
                objectName: "conflictPane"
                width: parent.width - 160
                height: 330
                clip: true
                ScrollBar.vertical.policy: ScrollBar.AlwaysOn
                contentWidth: availableWidth

                Column {
                    width: pane.availableWidth - 10
                    spacing: 10

                    Repeater {
                        model: root.model.currentWhole ? null : root.model.cards
                        delegate: Column {
                            id: card
                            required property int index
                            required property string title
                            required property string ours
                            required property string theirs
                            required property bool oursChosen
                            required property bool theirsChosen
                            objectName: "conflictCard"
                            width: parent ? parent.width : 0
                            spacing: 6
                            Text {
                                text: card.title
                                textFormat: Text.PlainText
                                font.family: Theme.fontFamily
                                font.pixelSize: 10
                                font.weight: Font.DemiBold
                                color: Theme.text4
                            }
                            Row {
                                width: parent.width
                                spacing: 8
                                ConflictSideCard {
                                    objectName: "conflictOurs"
                                    width: (parent.width - 8) / 2
                                    title: root.model.oursTitle
                                    body: card.ours
                                    chosen: card.oursChosen
                                    tint: Theme.blue
                                    onClicked: root.model.pickShown(card.index, "ours")
                                }
                                ConflictSideCard {
                                    objectName: "conflictTheirs"
                                    width: (parent.width - 8) / 2
                                    title: "Na tarefa"
                                    body: card.theirs
                                    chosen: card.theirsChosen
                                    tint: Theme.coral
                                    onClicked: root.model.pickShown(card.index, "theirs")
                                }
                            }
                            CapsuleButton {
                                objectName: "conflictBoth"
                                kind: "quiet"
                                text: "Ficar com os dois (projeto primeiro)"
                                onClicked: root.model.pickShown(card.index, "both")
                            }
                        }
                    }

                    Column {
                        objectName: "conflictWhole"
                        visible: root.model.currentWhole
                        width: parent.width
                        spacing: 8
                        Text {
                            width: parent.width
                            text: "Esse arquivo não dá pra juntar por trecho (binário ou apagado de um lado). Escolha qual versão fica:"
                            wrapMode: Text.Wrap
                            font.family: Theme.fontFamily
                            font.pixelSize: 12
                            color: Theme.text3
                        }
                        Row {
                            spacing: 8
                            CapsuleButton {
                                objectName: "conflictWholeOurs"
                                kind: root.model.wholeChoice === "ours" ? "primary" : "secondary"
                                text: "A do projeto"
                                Accessible.checkable: true
                                Accessible.checked: root.model.wholeChoice === "ours"
                                onClicked: root.model.chooseWhole("ours")
                            }
                            CapsuleButton {
                                objectName: "conflictWholeTheirs"
                                kind: root.model.wholeChoice === "theirs" ? "primary" : "secondary"
                                text: "A da tarefa"
                                Accessible.checkable: true
                                Accessible.checked: root.model.wholeChoice === "theirs"
                                onClicked: root.model.chooseWhole("theirs")
                            }
                        }
                    }
                }
            }
        }

        Text {
            objectName: "conflictError"
            width: parent.width
            visible: text.length > 0
            text: root.model.errorText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 11
            color: Theme.delText
        }

        Item {
            width: parent.width
            height: finishButton.height
            CapsuleButton {
                objectName: "conflictUndo"
                kind: "secondary"
                text: "Desfazer o merge"
                enabled: !root.model.working
                onClicked: root.model.undo()
            }
            CapsuleButton {
                id: finishButton
                objectName: "conflictFinish"
                anchors.right: parent.right
                kind: "approve"
                text: "Concluir merge"
                enabled: root.model.canFinish
                contentItem: Text {
                    text: finishButton.text
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    font: finishButton.font
                    color: root.model.working ? "transparent" : Theme.text
                    BusyIndicator {
                        anchors.centerIn: parent
                        width: 16
                        height: 16
                        visible: root.model.working
                        running: visible
                    }
                }
                onClicked: root.model.finish()
            }
        }
    }
}
