pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// Today's report: the date, four tiles, the totals per agent, the day's
// tasks and the ones left waiting, "Copiar como texto" and "Fechar".
Item {
    id: root

    readonly property DailySummaryModel model: DailySummaryModel {}

    implicitWidth: 560
    implicitHeight: column.implicitHeight + 44
    focus: true
    Component.onCompleted: forceActiveFocus()
    Keys.onEscapePressed: root.model.close()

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
        spacing: 16

        Row {
            spacing: 8
            SymbolIcon {
                anchors.baseline: heading.baseline
                symbol: "calendar"
                size: 14
                color: Theme.text3
            }
            Text {
                id: heading
                text: "Resumo do dia"
                font.family: Theme.fontFamily
                font.pixelSize: 16
                font.weight: Font.DemiBold
                color: Theme.text
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                objectName: "dailyDay"
                anchors.baseline: heading.baseline
                text: root.model.dayText
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: Theme.text4
            }
        }

        Row {
            id: tiles
            width: parent.width
            spacing: 8
            readonly property real tileWidth: (width - 3 * spacing) / 4
            DailyTile {
                objectName: "dailySteps"
                width: tiles.tileWidth
                value: root.model.stepsValue
                label: root.model.stepsLabel
            }
            DailyTile {
                objectName: "dailyTasks"
                width: tiles.tileWidth
                value: root.model.tasksValue
                label: root.model.tasksLabel
            }
            DailyTile {
                objectName: "dailyDelivered"
                width: tiles.tileWidth
                value: root.model.deliveredValue
                label: "levadas pro projeto"
            }
            DailyTile {
                objectName: "dailyTokens"
                width: tiles.tileWidth
                value: root.model.tokensValue
                label: "tokens"
            }
        }

        ScrollView {
            objectName: "dailyList"
            width: parent.width
            height: 400
            contentWidth: availableWidth
            ScrollBar.vertical.policy: ScrollBar.AlwaysOn

            Column {
                width: parent.width - 12
                spacing: 18

                Text {
                    objectName: "dailyNothing"
                    width: parent.width
                    topPadding: 20
                    bottomPadding: 20
                    visible: root.model.empty
                    text: "Nada aconteceu hoje ainda. Quando os agentes salvarem passos, eles aparecem aqui."
                    wrapMode: Text.Wrap
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    color: Theme.text4
                }

                DailySection {
                    width: parent.width
                    visible: !root.model.empty && root.model.hasAgents
                    title: "Por agente"
                    Rectangle {
                        width: parent.width
                        height: agentRows.implicitHeight
                        radius: 10
                        color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.035)
                        Column {
                            id: agentRows
                            width: parent.width
                            Repeater {
                                model: root.model.agents
                                delegate: DailyAgentRow { width: agentRows.width }
                            }
                        }
                    }
                }

                DailySection {
                    width: parent.width
                    visible: !root.model.empty
                    title: "Tarefas de hoje"
                    Column {
                        width: parent.width
                        spacing: 2
                        Repeater {
                            model: root.model.entries
                            delegate: DailyEntryRow {
                                width: parent ? parent.width : 0
                                onOpenRequested: id => root.model.open(id)
                            }
                        }
                    }
                }

                DailySection {
                    width: parent.width
                    visible: !root.model.empty && root.model.hasPending
                    title: "Ficou pendente"
                    Column {
                        width: parent.width
                        spacing: 2
                        Repeater {
                            model: root.model.pending
                            delegate: DailyEntryRow {
                                objectName: "dailyPendingEntry"
                                width: parent ? parent.width : 0
                                onOpenRequested: id => root.model.open(id)
                            }
                        }
                    }
                }
            }
        }

        Item {
            width: parent.width
            height: closeButton.implicitHeight
            CapsuleButton {
                objectName: "dailyCopy"
                kind: "secondary"
                enabled: !root.model.empty
                text: root.model.copied ? "Copiado" : "Copiar como texto"
                contentItem: Row {
                    spacing: 6
                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: root.model.copied ? "checkmark" : "doc.on.doc"
                        size: 12
                        color: Theme.text
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.model.copied ? "Copiado" : "Copiar como texto"
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                        font.weight: Font.Medium
                        color: Theme.text
                    }
                }
                onClicked: root.model.copy()
            }
            CapsuleButton {
                id: closeButton
                objectName: "sheetCloseButton_daily"
                anchors.right: parent.right
                kind: "primary"
                text: "Fechar"
                onClicked: root.model.close()
            }
        }
    }
}
