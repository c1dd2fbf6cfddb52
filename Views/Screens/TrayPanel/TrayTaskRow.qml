import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// One task in the tray panel: its status stripe and picture, the title,
// who works on it and for how long or what it changed, and the agent's
// todo progress. The whole row opens the task.
PressButton {
    id: root

    required property string taskId
    required property string title
    required property string stripe
    required property var meta
    required property string help
    required property bool hasTodos
    required property real todoDone
    required property real todoTotal
    required property string todoText
    required property string todoHelp
    required property string status
    required property string closedNote
    required property string reopenName
    property string reopenWord
    // The list model, for the todo bar's width rule.
    property var rules: null

    signal opened(string taskId)
    signal reopened(string taskId)

    objectName: "trayTaskRow"
    pressScale: 1
    hoverEnabled: true
    implicitHeight: 30 + 8
    Accessible.role: Accessible.Button
    Accessible.name: title + " · " + Facts.metaLine(meta || []) + (closedNote !== "" ? " · " + closedNote : "")
    ToolTip.visible: hovered && !todoHover.hovered
    ToolTip.delay: 600
    ToolTip.text: help
    onClicked: opened(taskId)

    background: Rectangle {
        radius: 8
        color: root.hovered ? Theme.hover : "transparent"
    }
    contentItem: Item {}

    Row {
        id: line
        x: 4
        width: root.width - 8
        spacing: 8
        anchors.verticalCenter: parent.verticalCenter

        Rectangle {
            width: 3
            height: 22
            radius: 1.5
            color: Theme.tokenFor(root.stripe, Theme.dark)
            anchors.verticalCenter: parent.verticalCenter
        }
        TaskIcon {
            taskId: root.taskId
            size: 22
            anchors.verticalCenter: parent.verticalCenter
        }
        Column {
            width: line.width - 3 - 22 - 2 * line.spacing - (todo.visible ? todo.width + line.spacing : 0)
                   - (reopen.visible ? reopen.width + line.spacing : 0)
            spacing: 1
            anchors.verticalCenter: parent.verticalCenter
            Text {
                objectName: "trayTaskTitle"
                width: parent.width
                text: root.title
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 13
                font.weight: Font.Medium
                color: Theme.text
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            MetaLine {
                objectName: "trayTaskMeta"
                visible: root.closedNote === ""
                width: parent.width
                parts: root.meta
                size: 10.5
            }
            // The task's project is closed: said in place of the facts.
            Text {
                objectName: "trayTaskClosed"
                visible: root.closedNote !== ""
                width: parent.width
                text: root.closedNote
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: 11
                font.weight: Font.Medium
                color: Theme.amber
            }
        }
        TrayPill {
            id: reopen
            objectName: "trayTaskReopen"
            visible: root.closedNote !== ""
            anchors.verticalCenter: parent.verticalCenter
            text: root.reopenWord
            help: root.reopenName
            Accessible.name: root.reopenName
            onClicked: root.reopened(root.taskId)
        }
        Row {
            id: todo
            objectName: "trayTodo"
            visible: root.hasTodos
            spacing: 5
            anchors.verticalCenter: parent.verticalCenter
            // The progress in words ("2 de 5 itens da lista feitos").
            HoverHandler { id: todoHover }
            PlainToolTip {
                objectName: "trayTodoTip"
                visible: todoHover.hovered
                text: root.todoHelp
            }
            Rectangle {
                width: 26
                height: 3
                radius: 1.5
                color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.09)
                anchors.verticalCenter: parent.verticalCenter
                Rectangle {
                    objectName: "trayTodoFill"
                    height: 3
                    radius: 1.5
                    width: root.rules ? root.rules.todoFill(root.todoDone, root.todoTotal, 26, 3) : 3
                    color: Theme.text3
                }
            }
            Text {
                objectName: "trayTodoText"
                text: root.todoText
                textFormat: Text.PlainText
                font.family: Theme.monoFamily
                font.pixelSize: 11
                color: Theme.text3
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
