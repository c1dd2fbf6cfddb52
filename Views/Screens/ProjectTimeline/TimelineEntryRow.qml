import QtQuick
import QtQuick.Controls
import Varnel.Design

// One step: its time, agent, title over task and step number, its tags
// (tests, browser flows, second opinion) and line counts; the first step of
// a day carries the day's header above it. Clicking opens the task at that
// step; an archived task's step stays inert.
Column {
    id: row

    required property string entryId
    required property string dayTitle
    required property string dayDetail
    required property bool firstOfDay
    required property string time
    required property string title
    required property string subtitle
    required property string agent
    required property string agentName
    required property bool archived
    required property string help
    required property string tests
    required property string flows
    required property bool flowsFailed
    required property bool reviewed
    required property bool changed
    required property string added
    required property string deleted
    signal openRequested(string entryId)

    TimelineDayHeader {
        width: row.width
        visible: row.firstOfDay
        heading: row.dayTitle
        detail: row.dayDetail
    }

    PressButton {
        id: button
        objectName: "timelineEntry"
        width: row.width
        pressScale: 0.99
        hoverEnabled: true
        padding: 0
        implicitHeight: line.implicitHeight + 12
        Accessible.role: Accessible.Button
        Accessible.name: row.title + ", " + row.subtitle
        Accessible.description: row.help
        ToolTip.visible: button.hovered
        ToolTip.delay: 600
        ToolTip.text: row.help
        onClicked: row.openRequested(row.entryId)

        background: Rectangle {
            radius: 9
            color: button.hovered && !row.archived ? Theme.hover : "transparent"
        }
        // The row is a plain child, not the deferred content item, so its ids
        // resolve at once.
        contentItem: Item {}
        Item {
            anchors.fill: parent
            Row {
                id: line
                x: 8
                width: parent.width - 16
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10
                Text {
                    width: 44
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.time
                    textFormat: Text.PlainText
                    font.family: Theme.monoFamily
                    font.pixelSize: 11
                    color: Theme.text4
                }
                Item {
                    width: 16
                    height: 16
                    anchors.verticalCenter: parent.verticalCenter
                    AgentGlyph {
                        anchors.centerIn: parent
                        agent: row.agent
                        size: 11
                    }
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: line.width - 44 - 16 - badges.width - counts.width - 8 - 5 * line.spacing
                    spacing: 2
                    Text {
                        width: parent.width
                        text: row.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                        font.weight: Font.Medium
                        color: row.archived ? Theme.text3 : Theme.text
                    }
                    Text {
                        width: parent.width
                        text: row.subtitle
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.family: Theme.fontFamily
                        font.pixelSize: 11
                        color: Theme.text4
                    }
                }
                Item { width: 8; height: 1 }
                Row {
                    id: badges
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    TimelineBadge {
                        visible: row.tests === "ok"
                        title: "testes ok"
                        symbol: "checkmark"
                        tint: Theme.green
                    }
                    TimelineBadge {
                        visible: row.tests === "failed"
                        title: "testes falharam"
                        symbol: "xmark"
                        tint: Theme.delText
                    }
                    TimelineBadge {
                        visible: row.flows.length > 0
                        title: row.flows
                        symbol: "play.rectangle"
                        tint: row.flowsFailed ? Theme.delText : Theme.green
                    }
                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: row.reviewed
                        symbol: "person.2.wave.2"
                        size: 10
                        color: Theme.text4
                        Accessible.name: "Tem segunda opinião"
                    }
                }
                Item {
                    id: counts
                    width: Math.max(70, changes.implicitWidth)
                    height: changes.implicitHeight
                    anchors.verticalCenter: parent.verticalCenter
                    Row {
                        id: changes
                        anchors.right: parent.right
                        spacing: 4
                        Text {
                            visible: row.changed
                            text: row.added
                            textFormat: Text.PlainText
                            font.family: Theme.monoFamily
                            font.pixelSize: 11
                            color: Theme.green
                        }
                        Text {
                            visible: row.changed
                            text: row.deleted
                            textFormat: Text.PlainText
                            font.family: Theme.monoFamily
                            font.pixelSize: 11
                            color: Theme.delText
                        }
                        Text {
                            visible: !row.changed
                            text: "sem mudanças"
                            font.family: Theme.fontFamily
                            font.pixelSize: 11
                            color: Theme.text4
                        }
                    }
                }
            }
        }
    }
}
