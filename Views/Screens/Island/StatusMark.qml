import QtQuick
import Varnel.Design
import Varnel.Screens

// The compact island's mark of the task's status: moving bars and the time
// running, a raised hand that wiggles as it comes while the task waits, a
// green check in review, nothing when idle. A new mark pops in.
Item {
    id: root

    required property IslandModel model
    readonly property string status: root.model.status

    implicitWidth: status === "running" ? runningRow.implicitWidth
                 : status === "waiting" ? hand.implicitWidth
                 : status === "review" ? check.implicitWidth : 0
    implicitHeight: 20

    Row {
        id: runningRow
        objectName: "markRunning"
        anchors.verticalCenter: parent.verticalCenter
        anchors.right: parent.right
        spacing: 8
        visible: opacity > 0
        opacity: root.status === "running" ? 1 : 0
        Behavior on opacity { MotionAnimation { motion: Motion.snappy } }
        ActivityBarsLayer {
            anchors.verticalCenter: parent.verticalCenter
            color: root.model.maestro ? Theme.coral : Theme.blue
        }
        // Its digits change in a window of their own where they can, so a
        // second's tick redraws only them.
        MotionText {
            id: elapsed
            property int tick: 0
            visible: !isNaN(root.model.runningSince.getTime())
            running: elapsed.visible && runningRow.visible
            anchors.verticalCenter: parent.verticalCenter
            // Its digits keep to the right edge, as the row does.
            horizontalAlignment: Text.AlignRight
            // The tick is part of the expression, so the text follows it.
            text: elapsed.tick >= 0 ? IslandFormat.clockSince(root.model.runningSince) : ""
            font.family: Theme.fontFamily
            font.pixelSize: 11
            color: Theme.text3
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            SecondTimer {
                running: elapsed.visible && runningRow.visible
                onTriggered: elapsed.tick++
            }
        }
    }
    SymbolIcon {
        id: hand
        objectName: "markWaiting"
        anchors.verticalCenter: parent.verticalCenter
        anchors.right: parent.right
        symbol: "hand.raised.fill"
        size: 13
        color: Theme.amber
        visible: scale > 0.01
        scale: root.status === "waiting" ? 1 : 0
        opacity: scale
        Behavior on scale { MotionAnimation { motion: Motion.snappy } }
        WiggleOnAppear { target: hand }
    }
    SymbolIcon {
        id: check
        objectName: "markReview"
        anchors.verticalCenter: parent.verticalCenter
        anchors.right: parent.right
        symbol: "checkmark.circle.fill"
        size: 15
        color: Theme.green
        visible: scale > 0.01
        scale: root.status === "review" ? 1 : 0
        opacity: scale
        Behavior on scale { MotionAnimation { motion: Motion.snappy } }
    }
}
