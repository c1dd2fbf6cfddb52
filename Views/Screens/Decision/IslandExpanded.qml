pragma ComponentBehavior: Bound

import QtQuick
import Varnel.Screens

// The island's expanded card: the task's details, the decision it asks,
// or the plan an agent waits to have approved.
Item {
    id: root
    property string taskId: ""

    // The decision on screen; a new one arrives anew (its own arrival and
    // shake), its confirmation keeps it as it is. The prompt is made once
    // and then follows its model from decision to decision: making it costs
    // far more than a frame, and questions can come many a second.
    property string promptFor: ""
    readonly property bool promptShown: promptFor !== ""

    implicitWidth: planLoader.active ? planLoader.implicitWidth
        : promptShown ? promptLoader.implicitWidth : card.implicitWidth
    implicitHeight: planLoader.active ? planLoader.implicitHeight
        : promptShown ? promptLoader.implicitHeight : card.implicitHeight

    // The task's card of another task arrives anew, as a card of its own would.
    property string cardFor: ""
    onTaskIdChanged: {
        if (cardFor !== "" && taskId !== cardFor)
            card.arriveAgain()
        cardFor = taskId
    }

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
        if (wanted === "")
            return
        if (promptLoader.item) {
            // Kept hidden since the last decision, or showing the one before.
            (promptLoader.item as DecisionPrompt).arriveAgain()
            return
        }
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
        visible: !root.promptShown && !planLoader.active
    }

    Loader {
        id: promptLoader
        active: false
        visible: root.promptShown
    }

    Loader {
        id: planLoader
        active: false
    }
}
