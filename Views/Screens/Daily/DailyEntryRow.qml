import QtQuick
import QtQuick.Controls
import Varnel.Design

// One task of the day: status dot, title over project and agent, a badge
// ("levada pro projeto" or "PR"), its line counts and status. Clicking it
// opens the task.
Item {
    id: row

    required property string taskId
    required property string title
    required property string subtitle
    required property string badge
    required property string added
    required property string deleted
    required property string status
    required property string statusText
    signal openRequested(string taskId)

    objectName: "dailyEntry"
    height: 44
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.onPressAction: row.openRequested(row.taskId)
    ToolTip.visible: hover.hovered
    ToolTip.delay: 600
    ToolTip.text: "Abrir a tarefa"
    HoverHandler { id: hover }
    TapHandler { onTapped: row.openRequested(row.taskId) }

    readonly property color statusColor: status === "running" ? Theme.blue
        : status === "waiting" ? Theme.amber
        : status === "review" ? Theme.green : Theme.text4

    Rectangle {
        anchors.fill: parent
        radius: 9
        color: hover.hovered ? Theme.hover : "transparent"
    }
    Item {
        anchors.fill: parent
        StatusDot {
            id: dot
            objectName: "dailyStatusDot"
            x: 10
            anchors.verticalCenter: parent.verticalCenter
            status: row.status
            size: 7
            // Says what the row's status text says ("No projeto" for a
            // task taken to the project today).
            Accessible.name: row.statusText
        }
        Column {
            x: dot.x + 7 + 10
            anchors.verticalCenter: parent.verticalCenter
            width: trailing.x - x - 10
            spacing: 2
            Text {
                width: parent.width
                text: row.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: Theme.fontFamily
                font.pixelSize: 12
                font.weight: Font.Medium
                color: Theme.text
            }
            Text {
                width: parent.width
                text: row.subtitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: Theme.fontFamily
                font.pixelSize: 11
                color: Theme.text4
            }
        }
        Row {
            id: trailing
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            Rectangle {
                objectName: "dailyBadge"
                anchors.verticalCenter: parent.verticalCenter
                visible: row.badge.length > 0
                readonly property color tint: row.badge === "delivered" ? Theme.green : Theme.blue
                width: badgeText.implicitWidth + 14
                height: badgeText.implicitHeight + 4
                radius: height / 2
                color: Qt.rgba(tint.r, tint.g, tint.b, 0.14)
                Text {
                    id: badgeText
                    anchors.centerIn: parent
                    text: row.badge === "delivered" ? "levada pro projeto" : "PR"
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 10
                    font.weight: Font.DemiBold
                    color: parent.tint
                }
            }
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                Text {
                    text: "+" + row.added
                    textFormat: Text.PlainText
                    font.family: Theme.monoFamily
                    font.pixelSize: 11
                    color: Theme.addText
                }
                Text {
                    text: "−" + row.deleted
                    textFormat: Text.PlainText
                    font.family: Theme.monoFamily
                    font.pixelSize: 11
                    color: Theme.delText
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: 112
                horizontalAlignment: Text.AlignRight
                text: row.statusText
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: 11
                color: row.statusColor
            }
        }
    }
}
