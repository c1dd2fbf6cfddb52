import QtQuick
import Varnel.Design
import Varnel.Screens

// The card over the step mark under the pointer: the step's number, time,
// line counts, title and, when it changed files, its change bar. It takes
// no pointer: what lies under it still gets it.
Item {
    id: root

    required property TimelineModel timeline

    width: 220
    height: column.implicitHeight + 20
    enabled: false
    Accessible.role: Accessible.ToolTip
    Accessible.name: root.timeline.cardBadge + ": " + root.timeline.cardTitle

    Rectangle {
        id: card
        anchors.fill: parent
        radius: 12
        color: Theme.raised
        border.width: 1
        border.color: Theme.hairline
    }

    Column {
        id: column
        x: 10
        y: 10
        width: root.width - 20
        spacing: 5

        Row {
            width: parent.width
            spacing: 6
            Rectangle {
                objectName: "cardBadge"
                anchors.verticalCenter: parent.verticalCenter
                width: badgeText.implicitWidth + 12
                height: badgeText.implicitHeight + 2
                radius: height / 2
                color: root.timeline.cardRestore ? Theme.amber : Theme.text2
                Text {
                    id: badgeText
                    anchors.centerIn: parent
                    text: root.timeline.cardBadge
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 10
                    font.weight: Font.Bold
                    color: "black"
                }
            }
            Text {
                id: time
                anchors.verticalCenter: parent.verticalCenter
                text: root.timeline.cardTime
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 10
                color: Theme.text4
            }
            Item {
                width: Math.max(4, column.width - 12 - badgeText.implicitWidth - time.implicitWidth
                                - added.implicitWidth - deleted.implicitWidth - 24)
                height: 1
            }
            Text {
                id: added
                anchors.verticalCenter: parent.verticalCenter
                text: root.timeline.cardAdded
                textFormat: Text.PlainText
                font.family: Theme.monoFamily
                font.pixelSize: 10
                color: Theme.green
            }
            Text {
                id: deleted
                anchors.verticalCenter: parent.verticalCenter
                text: root.timeline.cardDeleted
                textFormat: Text.PlainText
                font.family: Theme.monoFamily
                font.pixelSize: 10
                color: Theme.delText
            }
        }
        Text {
            objectName: "cardTitle"
            width: parent.width
            text: root.timeline.cardTitle
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: Theme.text
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        ChangeBar {
            objectName: "cardChangeBar"
            visible: root.timeline.cardShowsBar
            width: parent.width
            height: 3
            added: root.timeline.cardAddedCount
            deleted: root.timeline.cardDeletedCount
            label: root.timeline.cardBarLabel
        }
    }
}
