pragma ComponentBehavior: Bound

import QtQuick
import Varnel.Screens

// The island's expanded card: the task's details, or the decision it asks.
Item {
    id: root
    property string taskId: ""

    // The decision on screen; a new one gets a fresh prompt (its own
    // arrival and shake), its confirmation keeps the same one.
    property string promptFor: ""

    implicitWidth: promptLoader.active ? promptLoader.implicitWidth : card.implicitWidth
    implicitHeight: promptLoader.active ? promptLoader.implicitHeight : card.implicitHeight

    DecisionPromptModel {
        id: promptModel
        taskId: root.taskId
        onChanged: root.syncPrompt()
    }

    function syncPrompt() {
        const wanted = promptModel.shown ? promptModel.decisionId : ""
        if (wanted === promptFor)
            return
        promptFor = wanted
        promptLoader.active = false
        if (wanted === "")
            return
        promptLoader.setSource(Qt.resolvedUrl("DecisionPrompt.qml"), { model: promptModel })
        promptLoader.active = true
    }
    Component.onCompleted: syncPrompt()

    ExpandedCard {
        id: card
        taskId: root.taskId
        visible: !promptLoader.active
    }

    Loader {
        id: promptLoader
        active: false
    }
}
