import QtQuick
import Varnel.Screens
import QtQuick.Window
import Varnel.Design

// The window of one detached task: its task screen on a rounded panel over
// the window glass, or a notice when the store has no such task.
Window {
    id: root

    property string taskId: ""
    // The task screen inside knows it is the detached one (it shows the
    // terminal, never the detached-window hint).
    readonly property bool isDetachedWindow: true

    width: 1100
    height: 760
    minimumWidth: 760
    minimumHeight: 520
    title: task.windowTitle
    color: Theme.windowBackground

    TaskWindowModel {
        id: task
        taskId: root.taskId
    }

    WindowGlass {}

    Rectangle {
        objectName: "taskPanel"
        anchors.fill: parent
        anchors.margins: 8
        anchors.topMargin: 28
        visible: task.found
        radius: 18
        color: Theme.panel
        clip: true

        Loader {
            id: page
            anchors.fill: parent
            active: task.found
            sourceComponent: TaskPage {
                objectName: "taskPage"
                isDetachedWindow: true
            }
        }
        Binding {
            target: page.item
            property: "taskId"
            value: root.taskId
            when: page.item !== null
        }
    }

    EmptyHint {
        objectName: "notFoundHint"
        anchors.fill: parent
        visible: !task.found
        symbol: "questionmark.square.dashed"
        title: "Tarefa não encontrada"
        message: "Ela pode ter sido arquivada."
    }

    // A second opinion asked for in this window shows here.
    SecondOpinionSheet {
        objectName: "secondOpinionSheet"
        detachedTaskId: root.taskId
    }
}
