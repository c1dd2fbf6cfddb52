pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// One subagent in the mission header's strip: which task, the role it
// plays, what it is doing, how far its list has come, how long it has run
// and what it changed. Amber while it needs the user; a click opens it.
PressButton {
    id: root

    required property int index
    required property string taskId
    required property string title
    required property bool dimmed
    required property string roleText
    required property string doing
    required property bool waiting
    required property var metaParts
    required property int added
    required property int deleted
    required property string tooltip
    required property string accessibleName
    required property SubagentCardsModel cards

    objectName: "subagentCard"
    width: 236
    implicitHeight: content.implicitHeight + 20
    pressScale: 0.98
    Accessible.role: Accessible.Button
    Accessible.name: root.accessibleName
    ToolTip.visible: root.hovered
    ToolTip.text: root.tooltip
    ToolTip.delay: 500
    onClicked: root.cards.open(root.index)

    background: Rectangle {
        radius: 12
        color: Theme.raised
        Rectangle {
            anchors.fill: parent
            radius: 12
            color: root.hovered ? Theme.hover : "transparent"
        }
        Rectangle {
            anchors.fill: parent
            radius: 12
            color: "transparent"
            border.width: 1
            border.color: root.waiting ? Qt.rgba(Theme.amber.r, Theme.amber.g, Theme.amber.b, 0.55) : Theme.hairline
        }
    }

    // The content is the button's own child: its parts are named.
    Item {
        anchors.fill: parent
        Column {
            id: content
            x: 11
            y: 10
            width: root.width - 22
            spacing: 6

            Item {
                width: parent.width
                height: 22
                IslandAvatar {
                    id: icon
                    anchors.verticalCenter: parent.verticalCenter
                    taskId: root.taskId
                    size: 22
                }
                Text {
                    objectName: "cardTitle"
                    anchors.left: icon.right
                    anchors.leftMargin: 8
                    anchors.right: chip.left
                    anchors.rightMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    color: root.dimmed ? Theme.text3 : Theme.text
                }
                RoleChip {
                    id: chip
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.roleText
                }
            }

            Text {
                objectName: "cardDoing"
                width: parent.width
                text: root.doing
                // What the agent says it does: shown as written, never as markup.
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: root.waiting ? Theme.amber : Theme.text3
            }

            Item {
                width: parent.width
                height: Math.max(meta.implicitHeight, diff.implicitHeight)
                MetaLine {
                    id: meta
                    objectName: "cardMeta"
                    anchors.left: parent.left
                    anchors.right: diff.left
                    anchors.rightMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    parts: root.metaParts
                    size: 10.5
                }
                DiffStat {
                    id: diff
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    added: root.added
                    deleted: root.deleted
                    size: 10.5
                }
            }
        }
    }
}
