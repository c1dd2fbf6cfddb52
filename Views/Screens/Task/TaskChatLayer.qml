import QtQuick
import Varnel.Screens

// A task's conversation layer, made the first time it is the layer shown
// and kept afterwards, so it keeps its place and draft across layer
// changes; a task followed in its raw terminal alone never makes it.
Loader {
    id: root

    required property TaskScreenModel screen
    readonly property bool shown: screen.overLayer === "chat"

    visible: opacity > 0
    enabled: shown
    opacity: enabled ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: 180; easing.type: Easing.InOutQuad } }

    onShownChanged: root.make()
    Component.onCompleted: root.make()
    function make() {
        // Made by its address with its first values, so its model starts
        // on the task rather than on none.
        if (root.shown && !root.item)
            root.setSource("qrc:/Varnel/Screens/Chat/AgentChatView.qml",
                           { taskId: root.screen.taskId, mode: root.screen.mode })
    }
    Binding {
        target: root.item
        property: "taskId"
        value: root.screen.taskId
        when: root.item !== null
    }
    Binding {
        target: root.item
        property: "mode"
        value: root.screen.mode
        when: root.item !== null
    }
    Connections {
        target: root.item as AgentChatView
        function onShowRaw() { root.screen.chooseMode("raw") }
    }
}
