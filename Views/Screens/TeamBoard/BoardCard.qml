import QtQuick
import Varnel.Design
import Varnel.Screens

// One subagent on the team board: its icon, title and role (amber while it
// needs the user) on a small card centred on its place. It grows out of
// the hub at (hubX, hubY) when it joins and shrinks back when it leaves.
MouseArea {
    id: root

    required property string taskId
    required property string title
    required property string agent
    required property string status
    required property string tooltip
    required property string roleText
    required property real nodeX
    required property real nodeY
    required property bool leaving

    property real hubX
    property real hubY
    property bool sprouts: false
    // 1 at rest, 0 sitting on the hub.
    property real growth: 1
    readonly property bool waiting: status === "waiting"

    signal open(string taskId)

    objectName: "boardCard_" + taskId
    width: 136
    height: 46
    x: nodeX - width / 2
    y: nodeY - height / 2
    enabled: !leaving
    hoverEnabled: true
    cursorShape: Qt.PointingHandCursor
    scale: 0.3 + 0.7 * growth
    opacity: growth
    transform: Translate {
        x: (root.hubX - root.nodeX) * (1 - root.growth)
        y: (root.hubY - root.nodeY) * (1 - root.growth)
    }
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.description: tooltip
    Accessible.onPressAction: root.open(root.taskId)
    onClicked: root.open(root.taskId)

    Behavior on x { MotionAnimation { motion: Motion.bouncy } }
    Behavior on y { MotionAnimation { motion: Motion.bouncy } }

    Component.onCompleted: if (sprouts) { growth = 0; arrive.start(); }
    onLeavingChanged: if (leaving) depart.start()

    MotionAnimation { id: arrive; target: root; property: "growth"; to: 1; motion: Motion.bouncy }
    MotionAnimation { id: depart; target: root; property: "growth"; to: 0; motion: Motion.bouncy }

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: Theme.raised
    }
    Rectangle {
        anchors.fill: parent
        radius: 10
        color: root.containsMouse ? Theme.hover : "transparent"
        border.width: 1
        border.color: root.waiting ? Qt.rgba(Theme.amber.r, Theme.amber.g, Theme.amber.b, 0.55)
                                   : Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.12)
    }

    Row {
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 7

        TeamAvatar {
            anchors.verticalCenter: parent.verticalCenter
            size: 20
            agent: root.agent
            status: root.status
            badge: true
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 20 - 7
            spacing: 1
            Text {
                width: parent.width
                text: root.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: Theme.fontFamily
                font.pixelSize: 11
                font.weight: Font.Medium
                color: Theme.text
            }
            Text {
                width: parent.width
                text: root.roleText
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: Theme.fontFamily
                font.pixelSize: 10
                color: root.waiting ? Theme.amber : Theme.text4
            }
        }
    }

    PlainToolTip {
        visible: root.containsMouse
        text: root.tooltip
    }
}
