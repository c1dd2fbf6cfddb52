pragma ComponentBehavior: Bound

import QtQuick
import Varnel.Screens

// The island's expanded card: the task's details, the decision it asks,
// or the plan an agent waits to have approved.
Item {
    id: root
    property string taskId: ""

    // The decision on screen; a new one gets a fresh prompt (its own
    // arrival and shake), its confirmation keeps the same one.
    property string promptFor: ""

    implicitWidth: planLoader.active ? planLoader.implicitWidth
        : promptLoader.active ? promptLoader.implicitWidth : card.implicitWidth
    implicitHeight: planLoader.active ? planLoader.implicitHeight
        : promptLoader.active ? promptLoader.implicitHeight : card.implicitHeight

    // The plan on screen; a new plan decision gets a fresh card.
    property string planFor: ""

    PlanReviewModel {
        id: planModel
        onChanged: root.syncPlan()
    }

    function syncPlan() {
        const wanted = planModel.shown ? planModel.decisionId : ""
        if (wanted === planFor)
            return
        planFor = wanted
        planLoader.active = false
        if (wanted === "")
            return
        planLoader.setSource(Qt.resolvedUrl("../PlanReview/PlanDecisionContent.qml"), { model: planModel })
        planLoader.active = true
    }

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
    Component.onCompleted: {
        syncPrompt()
        syncPlan()
    }

    ExpandedCard {
        id: card
        taskId: root.taskId
        visible: !promptLoader.active && !planLoader.active
    }

    Loader {
        id: promptLoader
        active: false
    }

    Loader {
        id: planLoader
        active: false
    }
}
