import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// One pending decision in the tray panel: who asks (a button that opens the
// task), what it asks, the command or path in question, and the two
// answers. The first row shows the shortcuts that answer it from the
// keyboard.
Item {
    id: root

    required property string decisionId
    required property string taskId
    required property bool hasTask
    required property string agent
    required property string title
    required property string question
    required property string detail
    required property string denyWord
    required property string approveWord
    required property bool keyed
    required property string denyKeys
    required property string approveKeys

    signal answered(string decisionId, bool approve)
    signal opened(string taskId)

    objectName: "trayDecisionRow"
    implicitHeight: row.implicitHeight

    Row {
        id: row
        width: root.width
        spacing: 9

        TaskIcon {
            visible: root.hasTask
            taskId: root.taskId
            size: 22
        }

        Column {
            id: texts
            width: row.width - (root.hasTask ? 22 + row.spacing : 0)
            spacing: 5

            PressButton {
                objectName: "trayDecisionAgent"
                width: texts.width
                implicitHeight: agentLine.implicitHeight
                pressScale: 1
                Accessible.role: Accessible.Button
                Accessible.name: "Abrir a tarefa" + (root.title.length > 0 ? " " + root.title : "")
                hoverEnabled: true
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: "Abrir a tarefa"
                onClicked: root.opened(root.taskId)
                Row {
                    id: agentLine
                    width: parent.width
                    spacing: 4
                    Text {
                        id: agentName
                        text: root.agent
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: Theme.text
                        maximumLineCount: 1
                    }
                    Text {
                        width: Math.max(0, agentLine.width - agentName.implicitWidth - 4)
                        visible: root.title.length > 0
                        text: root.title
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                        color: Theme.text3
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        anchors.baseline: agentName.baseline
                    }
                }
            }

            Text {
                objectName: "trayDecisionQuestion"
                width: texts.width
                text: root.question
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: Theme.text2
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
            }

            Rectangle {
                objectName: "trayDecisionDetail"
                visible: root.detail.length > 0
                width: texts.width
                height: detailText.implicitHeight + 8
                radius: 8
                color: Theme.well
                Text {
                    id: detailText
                    x: 7
                    y: 4
                    width: parent.width - 14
                    text: root.detail
                    textFormat: Text.PlainText
                    font.family: Theme.monoFamily
                    font.pixelSize: 11
                    color: Theme.text2
                    wrapMode: Text.WrapAnywhere
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
            }

            Item {
                width: texts.width
                height: answers.height + 1
                Row {
                    id: answers
                    y: 1
                    anchors.right: parent.right
                    spacing: 6
                    TrayPill {
                        objectName: "trayDeny"
                        text: root.denyWord
                        keys: root.keyed ? root.denyKeys : ""
                        onClicked: root.answered(root.decisionId, false)
                    }
                    TrayPill {
                        objectName: "trayApprove"
                        prominent: true
                        text: root.approveWord
                        keys: root.keyed ? root.approveKeys : ""
                        onClicked: root.answered(root.decisionId, true)
                    }
                }
            }
        }
    }
}
