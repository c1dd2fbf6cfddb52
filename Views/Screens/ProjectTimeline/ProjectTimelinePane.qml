pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The history's content: the header with "Fechar", the range, agent and
// archived filters, and the steps by day under pinned day headers (or the
// empty state with "Ver tudo"). The keyboard starts on "Fechar", the
// first control.
FocusScope {
    id: root

    required property ProjectTimelineSheetModel model
    signal closeRequested()

    implicitWidth: 680
    implicitHeight: 620
    Keys.onEscapePressed: root.closeRequested()

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: Theme.panel
    }

    Column {
        id: column
        anchors.fill: parent
        anchors.margins: 24
        spacing: 14

        Row {
            id: header
            width: parent.width
            spacing: 12
            Rectangle {
                width: 40
                height: 40
                radius: 20
                color: Qt.rgba(Theme.blue.r, Theme.blue.g, Theme.blue.b, 0.12)
                SymbolIcon {
                    anchors.centerIn: parent
                    symbol: "clock.arrow.circlepath"
                    size: 17
                    color: Theme.blue
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: header.width - 40 - 26 - 2 * header.spacing
                spacing: 2
                Text {
                    text: "Linha do tempo"
                    font.family: Theme.fontFamily
                    font.pixelSize: 17
                    font.weight: Font.DemiBold
                    color: Theme.text
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Text {
                    objectName: "timelineSubtitle"
                    width: parent.width
                    text: root.model.subtitle
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    color: Theme.text4
                    Accessible.name: text
                }
            }
            IconButton {
                objectName: "timelineClose"
                focus: true
                anchors.verticalCenter: parent.verticalCenter
                symbol: "xmark"
                help: "Fechar"
                size: 26
                Accessible.name: "Fechar"
                onClicked: root.closeRequested()
            }
        }

        Row {
            id: filters
            width: parent.width
            spacing: 10
            GlassSegments {
                id: rangePicker
                objectName: "timelineRange"
                anchors.verticalCenter: parent.verticalCenter
                items: [{ value: "today", title: "Hoje" },
                        { value: "week", title: "7 dias" },
                        { value: "all", title: "Tudo" }]
                Accessible.name: "Período"
                onActivated: value => root.model.range = value
                // A choice sets `selection` itself; "Ver tudo" still moves it.
                Binding on selection { value: root.model.range }
            }
            CapsuleButton {
                id: agentButton
                objectName: "timelineAgent"
                anchors.verticalCenter: parent.verticalCenter
                kind: "secondary"
                text: root.model.agentLabel
                Accessible.role: Accessible.ButtonMenu
                Accessible.name: "Agente: " + text
                onClicked: agentMenu.popup(agentButton, 0, agentButton.height + 4)
                TimelineAgentMenu {
                    id: agentMenu
                    model: root.model
                }
            }
            Item {
                width: filters.width - rangePicker.width - agentButton.width - archived.width - 3 * filters.spacing
                height: 1
            }
            CheckBox {
                id: archived
                objectName: "timelineArchived"
                anchors.verticalCenter: parent.verticalCenter
                text: "Arquivadas"
                font.family: Theme.fontFamily
                font.pixelSize: 12
                palette.windowText: Theme.text3
                checked: root.model.showArchived
                Accessible.name: text
                onToggled: root.model.showArchived = checked
            }
        }

        Item {
            width: parent.width
            height: parent.height - header.height - filters.height - 2 * column.spacing

            Column {
                objectName: "timelineEmpty"
                anchors.centerIn: parent
                visible: root.model.empty
                spacing: 6
                SymbolIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    symbol: "clock"
                    size: 22
                    color: Theme.text4
                }
                Text {
                    objectName: "timelineEmptyText"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: root.model.emptyText
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    color: Theme.text4
                    Accessible.name: text
                }
                CapsuleButton {
                    objectName: "timelineSeeAll"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: root.model.seeAllShown
                    kind: "quiet"
                    text: "Ver tudo"
                    onClicked: root.model.range = "all"
                }
            }

            ListView {
                id: list
                objectName: "timelineList"
                anchors.fill: parent
                visible: !root.model.empty
                clip: true
                spacing: 2
                bottomMargin: 8
                boundsBehavior: Flickable.StopAtBounds
                model: root.model.rows
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                Accessible.role: Accessible.List
                Accessible.name: "Passos do projeto"
                delegate: TimelineEntryRow {
                    width: ListView.view.width
                    onOpenRequested: id => root.model.open(id)
                }
            }

            // The header of the day at the top, pinned while its steps
            // scroll under it.
            TimelineDayHeader {
                readonly property int topRow: list.indexAt(10, list.contentY + 1)
                objectName: "timelinePinnedDay"
                width: list.width
                visible: list.visible && topRow >= 0 && list.contentY > list.originY + 0.5
                heading: root.model.rows.dayTitleAt(topRow)
                detail: root.model.rows.dayDetailAt(topRow)
                Accessible.ignored: true
            }
        }
    }
}
