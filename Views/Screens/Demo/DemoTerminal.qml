import QtQuick
import Varnel.Design
import Varnel.Screens

// The terminal of a demonstration task: no agent runs, so the words say so,
// and the task's live line shows what the story has it do, read-only.
Rectangle {
    id: root

    property string taskId

    color: Theme.panel
    Accessible.role: Accessible.Pane
    Accessible.name: demo.title

    DemoTerminalModel {
        id: demo
        taskId: root.taskId
    }

    EmptyHint {
        objectName: "demoHint"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: -24
        symbol: "theatermasks"
        title: demo.title
        message: demo.message
    }

    Rectangle {
        objectName: "demoLine"
        visible: demo.line !== ""
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 28
        width: Math.min(parent.width - 40, lineText.implicitWidth + 28)
        height: lineText.implicitHeight + 14
        radius: 8
        color: Theme.well
        border.color: Theme.hairline
        Accessible.role: Accessible.StaticText
        Accessible.name: demo.line

        Text {
            id: lineText
            objectName: "demoLineText"
            anchors.centerIn: parent
            width: parent.width - 28
            text: demo.line
            textFormat: Text.PlainText
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
            font.family: Theme.monoFamily
            font.pixelSize: 12
            color: Theme.text2
        }
    }
}
