pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The scheduled and repeating requests under "Agendados", one row each;
// under the pointer a row offers to run it now or to cancel it. A routine
// is cancelled only after the question: it would not come back.
Column {
    id: root

    required property SidebarModel sidebar

    spacing: 2

    Text {
        leftPadding: 10
        topPadding: 18
        bottomPadding: 2
        text: "Agendados"
        font.family: Theme.fontFamily
        font.pixelSize: 11
        font.weight: Font.DemiBold
        color: Theme.text4
    }

    Repeater {
        model: ScheduledListModel { id: requests }
        delegate: Item {
            id: row
            required property string requestId
            required property string symbol
            required property string title
            required property string line
            required property string prompt
            required property bool repeats
            required property string spoken
            objectName: "scheduledRow-" + title
            Accessible.role: Accessible.ListItem
            Accessible.name: row.spoken
            Accessible.description: row.prompt
            width: root.width
            height: content.implicitHeight + 10

            HoverHandler { id: hover }
            ToolTip.visible: hover.hovered && !run.hovered && !cancel.hovered
            ToolTip.delay: 800
            ToolTip.text: row.prompt

            Rectangle {
                anchors.fill: parent
                radius: 10
                color: hover.hovered ? Theme.hover : "transparent"
            }
            Row {
                id: content
                x: 10
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10
                SymbolIcon {
                    objectName: "scheduledSymbol"
                    width: 26
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: row.symbol
                    size: 12
                    color: Theme.text3
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    width: row.width - 20 - 36 - (hover.hovered ? 50 : 0)
                    Text {
                        width: parent.width
                        text: row.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                        font.weight: Font.Medium
                        color: Theme.text2
                    }
                    Text {
                        objectName: "scheduledLine"
                        width: parent.width
                        text: row.line
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.family: Theme.fontFamily
                        font.pixelSize: 10
                        color: Theme.text4
                    }
                }
            }
            Row {
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                visible: hover.hovered
                IconButton {
                    id: run
                    objectName: "runNow"
                    symbol: "play.fill"
                    help: "Rodar agora"
                    size: 22
                    onClicked: root.sidebar.runScheduleNow(row.requestId)
                }
                IconButton {
                    id: cancel
                    objectName: "cancelSchedule"
                    symbol: "xmark"
                    help: "Cancelar"
                    size: 22
                    onClicked: {
                        if (!row.repeats) {
                            root.sidebar.cancelSchedule(row.requestId)
                            return
                        }
                        routineConfirm.requestId = row.requestId
                        routineConfirm.title = "Apagar a rotina \u201c" + row.title + "\u201d?"
                        routineConfirm.open()
                    }
                }
            }
        }
    }

    ConfirmDialog {
        id: routineConfirm
        property string requestId
        objectName: "routineCancelQuestion"
        namePrefix: "routineCancel"
        message: "Ela para de rodar e sai da lista de rotinas. Não dá pra desfazer."
        actionText: "Apagar"
        destructive: true
        onAccepted: root.sidebar.cancelSchedule(requestId)
    }

    // "Hoje às 9:00" becomes "amanhã" as the day turns.
    Timer {
        interval: 60000
        repeat: true
        running: root.visible
        onTriggered: requests.refresh()
    }
}
