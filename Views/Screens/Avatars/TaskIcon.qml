import QtQuick
import Varnel.Screens

// A task as one line among many: a Maestro keeps its avatar (without a status
// dot); every other task is its agent's mark, with the todo progress while
// it runs.
Item {
    id: root

    property string taskId
    property real size: 22

    width: size
    height: size
    Accessible.role: Accessible.Graphic
    Accessible.name: mark.visible ? mark.Accessible.name : "Maestro"

    TaskAvatarFacts {
        id: facts
        taskId: root.taskId
    }
    // Only a Maestro shows its avatar, which is made only for one: the
    // sidebar holds many rows.
    Loader {
        id: avatar
        anchors.centerIn: parent
        active: facts.maestro
        sourceComponent: TaskAvatar {
            objectName: "iconAvatar"
            badge: false
        }
    }
    Binding {
        target: avatar.item as TaskAvatar
        property: "size"
        value: root.size
        when: avatar.item !== null
    }
    Binding {
        target: avatar.item as TaskAvatar
        property: "taskId"
        value: root.taskId
        when: avatar.item !== null
    }
    AgentMark {
        id: mark
        anchors.centerIn: parent
        visible: !facts.maestro
        agent: facts.agent
        status: facts.status
        size: root.size
        hasProgress: facts.status === "running" && facts.hasTodos
        done: facts.todoDone
        total: facts.todoTotal
    }
}
