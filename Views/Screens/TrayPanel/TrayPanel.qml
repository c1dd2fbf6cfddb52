pragma ComponentBehavior: Bound
import QtQuick
import Varnel.Design
import Varnel.Screens

// The tray's panel: a header with the summary, the requests that wait (to
// answer on the spot), the tasks at work, the tasks ready for review with
// "Marcar todas", the plan accounts' usage, and two tiles into the main
// window. Each module shows only when it has something to show.
Item {
    id: root

    // The main window came forward: whoever shows the panel closes it.
    signal leaving()

    implicitWidth: 360
    implicitHeight: column.implicitHeight + 20
    Accessible.role: Accessible.Pane
    Accessible.name: "Varnel"

    TrayPanelModel {
        id: panel
        onLeaving: root.leaving()
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.panel
        border.width: 1
        border.color: Theme.hairline
        radius: 12
    }

    Column {
        id: column
        x: 10
        y: 10
        width: 340
        spacing: 10

        Item {
            objectName: "trayHeader"
            width: column.width
            height: 22
            Row {
                x: 6
                y: 2
                spacing: 7
                SymbolIcon {
                    symbol: "wand.and.stars"
                    size: 12
                    color: Theme.text2
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    text: "Varnel"
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: Theme.text
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            MetaLine {
                objectName: "traySummary"
                anchors.right: parent.right
                anchors.rightMargin: 6
                y: 4
                parts: panel.summary
                size: 10.5
            }
        }

        TrayModule {
            objectName: "trayRequests"
            visible: panel.decisionCount > 0
            width: column.width
            title: "Precisa de você"
            count: panel.decisionCount
            hasDot: true
            dot: Theme.amber
            Repeater {
                model: panel.decisions
                delegate: Column {
                    id: decisionCell
                    required property int index
                    required property var model
                    width: parent ? parent.width : 0
                    Rectangle {
                        visible: decisionCell.index > 0
                        width: parent.width
                        height: 17
                        color: "transparent"
                        Rectangle { y: 8; width: parent.width; height: 1; color: Theme.hairline }
                    }
                    TrayDecisionRow {
                        width: parent.width
                        decisionId: decisionCell.model.decisionId
                        taskId: decisionCell.model.taskId
                        hasTask: decisionCell.model.hasTask
                        agent: decisionCell.model.agent
                        title: decisionCell.model.title
                        question: decisionCell.model.question
                        detail: decisionCell.model.detail
                        denyWord: decisionCell.model.denyWord
                        approveWord: decisionCell.model.approveWord
                        keyed: decisionCell.model.keyed
                        denyKeys: decisionCell.model.denyKeys
                        approveKeys: decisionCell.model.approveKeys
                        onAnswered: (id, approve) => panel.answer(id, approve)
                        onOpened: id => panel.openTask(id)
                    }
                }
            }
            TrayOverflow { text: panel.moreDecisions; topPadding: 8 }
        }

        TrayModule {
            objectName: "trayActive"
            visible: panel.activeCount > 0
            width: column.width
            title: "Rodando"
            count: panel.activeCount
            hasDot: true
            dot: Theme.accent
            TrayTaskList {
                rows: panel.active
                reopenWord: panel.reopenWord
                onOpened: id => panel.openTask(id)
                onReopened: id => panel.reopenTask(id)
            }
            TrayOverflow { text: panel.moreActive; leftPadding: 6; topPadding: 2 }
        }

        TrayModule {
            // "Marcar todas" empties it: it fades on the quick spring, or
            // the short ease under reduce motion.
            readonly property bool wanted: panel.readyCount > 0
            objectName: "trayReady"
            visible: wanted || opacity > 0
            opacity: wanted ? 1 : 0
            Behavior on opacity { MotionAnimation { motion: Motion.snappy } }
            width: column.width
            title: "Pra revisar"
            count: panel.readyCount
            hasDot: true
            dot: Theme.green
            accessory: TrayPill {
                objectName: "trayMarkAll"
                text: "Marcar todas"
                help: panel.markAllHelp
                onClicked: panel.markAllReviewed()
            }
            TrayTaskList {
                rows: panel.ready
                reopenWord: panel.reopenWord
                onOpened: id => panel.openTask(id)
                onReopened: id => panel.reopenTask(id)
            }
            TrayOverflow { text: panel.moreReady; leftPadding: 6; topPadding: 2 }
        }

        TrayModule {
            objectName: "trayUsage"
            visible: panel.usageCount > 0
            width: column.width
            title: "Uso"
            Column {
                width: parent.width
                spacing: 10
                Repeater {
                    model: panel.usage
                    delegate: TrayUsageRow { width: parent ? parent.width : 0 }
                }
            }
        }

        Row {
            width: column.width
            spacing: 10
            TrayTile {
                objectName: "trayNewRequest"
                width: (column.width - 10) / 2
                text: "Novo pedido"
                symbol: "square.and.pencil"
                onClicked: panel.newRequest()
            }
            TrayTile {
                objectName: "trayOpenApp"
                width: (column.width - 10) / 2
                text: "Abrir o Varnel"
                symbol: "macwindow"
                onClicked: panel.openApp()
            }
        }
    }
}
