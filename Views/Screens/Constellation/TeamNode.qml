import QtQuick
import Varnel.Design
import Varnel.Screens

// One subagent of the constellation: its avatar with a status badge over
// its title, centred on its place on the ellipse. It grows out of the
// Maestro at (centerX, centerY) when it joins and shrinks back when it
// leaves.
MouseArea {
    id: root

    required property string taskId
    required property string title
    required property string agent
    required property string status
    required property string tooltip
    required property real nodeX
    required property real nodeY
    required property bool leaving

    property real centerX
    property real centerY
    property real avatarSize: 30
    property bool sprouts: false
    // 1 at rest, 0 sitting on the Maestro.
    property real growth: 1

    signal open(string taskId)

    objectName: "teamNode_" + taskId
    width: 80
    height: column.implicitHeight
    x: nodeX - width / 2
    y: nodeY - height / 2
    enabled: !leaving
    hoverEnabled: true
    cursorShape: Qt.PointingHandCursor
    scale: 0.3 + 0.7 * growth
    opacity: growth
    transform: Translate {
        x: (root.centerX - root.nodeX) * (1 - root.growth)
        y: (root.centerY - root.nodeY) * (1 - root.growth)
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

    Column {
        id: column
        width: parent.width
        spacing: 3

        TeamAvatar {
            anchors.horizontalCenter: parent.horizontalCenter
            size: root.avatarSize
            agent: root.agent
            status: root.status
            badge: true
        }
        Text {
            width: Math.min(implicitWidth, 76)
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: Theme.fontFamily
            font.pixelSize: 10
            font.weight: Font.Medium
            color: Theme.text3
        }
    }

    PlainToolTip {
        visible: root.containsMouse
        text: root.tooltip
    }
}
