import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// One queued task: its number, its state's symbol and line, and the
// pull-request link or "Ver agente" when its state has one.
Rectangle {
    id: root

    required property DeliveryQueueSheetModel sheet
    required property string taskId
    required property string number
    required property string title
    required property bool taskKnown
    required property string state
    required property string icon
    required property string tone
    required property string line
    required property string prAddress
    required property string agentTask

    readonly property color toneColor: tone === "green" ? Theme.green
        : tone === "amber" ? Theme.amber
        : tone === "red" ? Theme.delText
        : tone === "blue" ? Theme.blue : Theme.text4

    implicitHeight: Math.max(texts.implicitHeight, 22) + 14
    radius: 10
    color: state === "running" ? Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.06) : "transparent"
    border.width: 1
    border.color: Theme.hairline
    Behavior on color { MotionColorAnimation {} }

    Row {
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        width: root.width - 16
        spacing: 10
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            text: root.number
            textFormat: Text.PlainText
            font.family: Theme.monoFamily
            font.pixelSize: 11
            color: Theme.text4
        }
        Item {
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            height: 18
            SymbolIcon {
                anchors.centerIn: parent
                visible: root.icon.length > 0
                symbol: root.icon
                size: 13
                color: root.toneColor
            }
            BusyIndicator {
                anchors.fill: parent
                visible: root.state === "running"
                running: visible
            }
        }
        IslandAvatar {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.taskKnown
            taskId: root.taskId
            size: 22
        }
        Column {
            id: texts
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - x - extra.width - 10
            spacing: 2
            Text {
                width: parent.width
                text: root.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: Theme.fontFamily
                font.pointSize: 12.5 * 0.75
                font.weight: Font.Medium
                color: Theme.text
            }
            Text {
                objectName: "queueItemLine"
                width: parent.width
                text: root.line
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: 11
                color: root.toneColor
            }
        }
        Row {
            id: extra
            anchors.verticalCenter: parent.verticalCenter
            CapsuleButton {
                objectName: "queueOpenPR"
                visible: root.prAddress.length > 0
                kind: "quiet"
                text: "Abrir PR"
                Accessible.role: Accessible.Link
                onClicked: Qt.openUrlExternally(root.prAddress)
            }
            CapsuleButton {
                objectName: "queueSeeAgent"
                visible: root.agentTask.length > 0
                kind: "quiet"
                text: "Ver agente"
                onClicked: root.sheet.openAgent(root.agentTask)
            }
        }
    }
}
