import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The recording control of a task's browser toolbar: the record button, or
// while the tab records, a red capsule with the live count of steps and
// "Parar". Stopping opens the save sheet over the window with the steps
// and the address where the recording began; closing the sheet, saved or
// not, lets them go.
Item {
    id: root

    // The BrowserTab being recorded.
    property QtObject tab
    // The task the tab belongs to.
    property string taskId
    readonly property RecordFlowModel model: recorder
    readonly property SaveFlowSheet sheet: saveSheet

    implicitWidth: recorder.recording ? capsule.implicitWidth : button.implicitWidth
    implicitHeight: 28

    RecordFlowModel {
        id: recorder
        tab: root.tab
        taskId: root.taskId
    }

    IconButton {
        id: button
        objectName: "recordFlowButton"
        anchors.verticalCenter: parent.verticalCenter
        symbol: "record.circle"
        help: recorder.recordHelp
        size: 28
        enabled: recorder.canRecord && !recorder.recording
        opacity: recorder.recording ? 0 : recorder.canRecord ? 1 : 0.4
        visible: opacity > 0
        Behavior on opacity { MotionAnimation { motion: Motion.gentle } }
        onClicked: recorder.start()
    }

    Rectangle {
        id: capsule
        objectName: "recordingCapsule"
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: row.implicitWidth + 13
        width: implicitWidth
        height: 28
        radius: height / 2
        color: Qt.rgba(Theme.red.r, Theme.red.g, Theme.red.b, 0.12)
        border.width: 1
        border.color: Qt.rgba(Theme.red.r, Theme.red.g, Theme.red.b, 0.25)
        opacity: recorder.recording ? 1 : 0
        scale: recorder.recording ? 1 : 0.9
        visible: opacity > 0
        Behavior on opacity { MotionAnimation { motion: Motion.gentle } }
        Behavior on scale { MotionAnimation { motion: Motion.gentle } }

        Row {
            id: row
            x: 10
            anchors.verticalCenter: parent.verticalCenter
            spacing: 7

            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 7
                height: 7
                radius: 3.5
                color: Theme.red
            }
            Text {
                objectName: "recordingCount"
                anchors.verticalCenter: parent.verticalCenter
                text: recorder.countText
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pointSize: 11.5 * 0.75
                font.weight: Font.DemiBold
                color: Theme.red
                maximumLineCount: 1
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            CapsuleButton {
                objectName: "stopRecording"
                anchors.verticalCenter: parent.verticalCenter
                kind: "quiet"
                text: recorder.stopText
                enabled: recorder.recording
                font.pixelSize: 11
                topPadding: 3
                bottomPadding: 3
                leftPadding: 9
                rightPadding: 9
                Accessible.description: recorder.stopHelp
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: recorder.stopHelp
                onClicked: recorder.stop()
            }
        }
    }

    SaveFlowSheet {
        id: saveSheet
        pending: recorder.pending
        pendingId: recorder.pendingId
        projectId: recorder.projectId
        onFinished: recorder.clearPending()
    }
}
