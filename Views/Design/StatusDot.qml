import QtQuick
import Varnel.Design

// A task's status dot: blue with a pulse while running, amber with a pulse
// while waiting for the user, green when ready for review, grey when idle.
// It pops once each time its task becomes ready for review.
Item {
    id: root

    // "running", "waiting", "review" or "idle" (or 0 to 3 in that order).
    property var status: "idle"
    property real size: 8
    property int pops: 0

    readonly property string state_: Facts.statusName(status)
    readonly property color statusColor: state_ === "running" ? Theme.blue
        : state_ === "waiting" ? Theme.amber
        : state_ === "review" ? Theme.green : Theme.text4
    readonly property bool ringed: state_ === "running" || state_ === "waiting"
    property string lastState: ""

    implicitWidth: size
    implicitHeight: size
    Accessible.role: Accessible.Indicator
    Accessible.name: Facts.statusLabel(status)

    Component.onCompleted: lastState = state_
    onState_Changed: {
        if (lastState !== "" && lastState !== "review" && state_ === "review" && !Motion.reduceMotion)
            pops += 1
        lastState = state_
    }
    onPopsChanged: pop.restart()

    Item {
        id: body
        anchors.fill: parent

        PulseLayer {
            anchors.centerIn: parent
            width: root.size * 3
            height: root.size * 3
            size: root.size
            color: root.statusColor
            opacity: root.ringed ? 1 : 0
            visible: opacity > 0
            Behavior on opacity { MotionAnimation { motion: Motion.snappy } }
        }

        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: root.statusColor
            Behavior on color { MotionColorAnimation { motion: Motion.snappy } }
        }
    }

    SequentialAnimation {
        id: pop
        NumberAnimation { target: body; property: "scale"; to: 1.9; duration: 160; easing.type: Easing.OutQuad }
        NumberAnimation { target: body; property: "scale"; to: 0.85; duration: 140; easing.type: Easing.InOutQuad }
        NumberAnimation { target: body; property: "scale"; to: 1.0; duration: 300; easing.type: Easing.OutBack }
    }
}
