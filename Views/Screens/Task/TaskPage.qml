pragma ComponentBehavior: Bound

import QtQuick
import Varnel.Design
import Varnel.Terminal
import Varnel.Screens

// The screen of one task: the top bar, the layer area (the agent's terminal
// always mounted underneath, the chat, changes or browser over it), the
// branch bar and the space the step dock floats over.
Item {
    id: root

    property string taskId
    property bool isDetachedWindow: false
    // Kept out of sight for a later showing. The tab chosen is the whole
    // window's, so a kept page would otherwise follow the shown task's tab:
    // it opens no browser and no changes of its own while kept (a task that
    // may not use the browser would get a page that way).
    property bool kept: false

    // Gives the keyboard to the terminal while it is the layer shown (for a
    // page made out of sight and then put up).
    function focusTerminal() {
        if (terminalLayer.enabled)
            terminalLayer.focusTerminal()
    }
    // Shown, the screen gives the keyboard to the agent's terminal when it
    // shows one; false when it does not.
    function takeFirstFocus(): bool {
        return terminalLayer.enabled && terminalLayer.focusTerminal()
    }

    TaskScreenModel {
        id: screen
        taskId: root.taskId
        isDetachedWindow: root.isDetachedWindow
    }

    // The task's conversation stays current while its screen is up.
    ChatFeedFollow {
        taskId: screen.taskId
        active: screen.hasChatLog
    }

    // While the island asks a question it hangs at its largest from the
    // panel's top: the screen keeps its bar and its content out from under
    // it. The bar stays beside the island when its title and tabs fit there,
    // and the content opens a gap below the bar; otherwise the bar itself
    // goes below the island, as it does whenever the island is too wide for
    // the title and tabs beside it. The main window's island only: a
    // detached window has none.
    function measureTop() {
        follow.top = root.mapToItem(null, 0, 0).y
    }
    onWidthChanged: root.measureTop()
    onHeightChanged: root.measureTop()
    Component.onCompleted: root.measureTop()

    IslandFollow {
        id: follow
        islandWidth: Motion.islandWidth
        decisionId: screen.firstDecisionId
    }
    readonly property bool barBeside: screen.besideIsland(root.width, Motion.islandWidth, topBar.narrowTabsWidth)
    // The island wider than the bar leaves room for (its card, a long
    // status) puts the bar below it too, question or not.
    readonly property bool makesRoom: !root.isDetachedWindow && (screen.firstDecisionId !== "" || !root.barBeside)

    TaskTopBar {
        id: topBar
        objectName: "taskTopBar"
        model: screen
        // Below the island the bar has the whole width to itself.
        islandWidth: root.isDetachedWindow ? 300 : root.makesRoom && !root.barBeside ? 0 : Motion.islandWidth
        anchors.top: parent.top
        anchors.topMargin: root.makesRoom && !root.barBeside ? follow.clearance : 0
        Behavior on anchors.topMargin { MotionAnimation { motion: Motion.notch } }
        anchors.left: parent.left
        anchors.right: parent.right
    }

    Item {
        id: islandGap
        objectName: "islandGap"
        anchors.top: topBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        height: root.makesRoom && root.barBeside ? follow.inset : 0
        Behavior on height { MotionAnimation { motion: Motion.notch } }
    }

    // A race's rivals or a pipeline's stages, while the task is in one.
    TaskContextStrip {
        id: contextStrip
        objectName: "taskContextStrip"
        taskId: screen.taskId
        anchors.top: islandGap.bottom
        anchors.left: parent.left
        anchors.right: parent.right
    }

    Item {
        id: layers
        anchors.top: contextStrip.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: branchBar.visible ? branchBar.top : spacer.top
        anchors.bottomMargin: branchBar.visible ? 4 : 0

        // The terminal layer: hidden rather than removed when another layer
        // is on top, and then it takes no keyboard or mouse input at all.
        Item {
            id: terminalLayer
            objectName: "terminalLayer"
            anchors.fill: parent
            anchors.leftMargin: 14
            anchors.rightMargin: 14
            anchors.topMargin: 4
            opacity: screen.terminalShown ? 1 : 0
            enabled: screen.terminalShown
            // Faded out under another layer, the terminal keeps no picture
            // and draws nothing while its agent prints.
            visible: enabled || opacity > 0
            Behavior on opacity { NumberAnimation { duration: 180; easing.type: Easing.InOutQuad } }

            // A new terminal (the agent restarted) builds the host anew.
            readonly property string hostKey: screen.terminalContent === "terminal" ? screen.terminalIdentity : ""
            onEnabledChanged: if (enabled) terminalLayer.focusTerminal()

            function focusTerminal(): bool {
                const host = hosts.count > 0 ? hosts.itemAt(0) : null
                if (!host || host.children.length === 0)
                    return false
                host.children[0].forceActiveFocus()
                return true
            }

            Repeater {
                id: hosts
                model: terminalLayer.hostKey !== "" ? [terminalLayer.hostKey] : []
                delegate: TerminalHost {
                    objectName: "terminalHost"
                    Accessible.role: Accessible.Terminal
                    Accessible.name: "Terminal do agente"
                    width: terminalLayer.width
                    height: terminalLayer.height
                    taskId: screen.taskId
                    worktree: screen.worktree
                }
            }

            DemoTerminal {
                objectName: "demoTerminal"
                anchors.fill: parent
                visible: screen.terminalContent === "demo"
                taskId: visible ? screen.taskId : ""
            }

            // The terminal is in the task's own window: no host here, so
            // nothing takes it back from there.
            DetachedHint {
                objectName: "detachedHint"
                anchors.fill: parent
                visible: screen.terminalContent === "detached"
                taskId: screen.taskId
            }
        }

        // The conversation over the hidden terminal.
        TaskChatLayer {
            objectName: "chatLayer"
            anchors.fill: parent
            screen: screen
        }

        // The changes screen, made anew each time its tab is opened. It
        // enters and leaves with a fade and a scale from 0.99, at the pace of
        // a tab change (only the fade under reduce motion). A leaving screen
        // takes no keys or clicks and is dropped once it has faded; opening
        // the tab again meanwhile makes a new one.
        Item {
            id: changesLayer
            readonly property bool shown: screen.overLayer === "changes" && !root.kept
            property ChangesVisit visit: null
            objectName: "changesLayer"
            anchors.fill: parent
            visible: changesLayer.shown || changesLayer.children.length > 0

            onShownChanged: changesLayer.follow()
            Component.onCompleted: changesLayer.follow()

            function follow() {
                if (changesLayer.shown && !changesLayer.visit) {
                    changesLayer.visit = visitMaker.createObject(changesLayer);
                } else if (!changesLayer.shown && changesLayer.visit) {
                    changesLayer.visit.leaving = true;
                    changesLayer.visit = null;
                }
            }
        }
        Component {
            id: visitMaker
            ChangesVisit { taskId: screen.taskId }
        }

        // The task's own browser over the hidden terminal, made when its tab
        // is opened (the task's page is made then, not for every task
        // shown) and let go once it has faded out; the page itself stays
        // with the browser, as it was.
        Loader {
            id: browserLayer
            readonly property bool shown: screen.overLayer === "browser" && !root.kept
            objectName: "browserLayer"
            anchors.fill: parent
            active: shown || opacity > 0
            visible: opacity > 0 || shown
            enabled: shown
            opacity: shown ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 180; easing.type: Easing.InOutQuad } }
            // Made by its address, as the other screens are made here: a
            // bound component cannot be made in the loader's own context.
            source: "qrc:/Varnel/Screens/TaskBrowser/TaskBrowserPane.qml"
            Binding {
                target: browserLayer.item
                property: "taskId"
                value: screen.taskId
                when: browserLayer.item !== null
            }
        }
    }

    BranchBar {
        id: branchBar
        objectName: "branchBar"
        screen: screen
        visible: screen.exists && screen.branchBarShown
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: spacer.top
    }

    Item {
        id: spacer
        height: screen.bottomSpace
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }

    // The task's step dock over the bottom of the screen, 16 above the edge
    // and kept 24 in from either side.
    TimelineDock {
        objectName: "timelineDock"
        visible: screen.exists
        taskId: screen.taskId
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        width: Math.min(implicitWidth, root.width - 48)
        height: implicitHeight
    }

    // One visit of the changes tab. Loaded by its address, so the task
    // screen stands even if a part of the changes screen cannot be made.
    component ChangesVisit: Loader {
        id: visit
        property string taskId
        // On its way out: it takes no keys or clicks any more.
        property bool leaving: false

        objectName: "changesVisit"
        anchors.fill: parent
        source: "../Review/Changes/ChangesPage.qml"
        enabled: !visit.leaving
        opacity: 0
        scale: Motion.reduceMotion ? 1 : 0.99
        Component.onCompleted: arrive.start()
        onLeavingChanged: {
            arrive.stop();
            depart.start();
        }

        ParallelAnimation {
            id: arrive
            MotionAnimation { target: visit; property: "opacity"; to: 1; motion: Motion.easeInOut(0.18) }
            MotionAnimation { target: visit; property: "scale"; to: 1; motion: Motion.easeInOut(0.18) }
        }
        SequentialAnimation {
            id: depart
            ParallelAnimation {
                MotionAnimation { target: visit; property: "opacity"; to: 0; motion: Motion.easeInOut(0.18) }
                MotionAnimation {
                    target: visit
                    property: "scale"
                    to: Motion.reduceMotion ? 1 : 0.99
                    motion: Motion.easeInOut(0.18)
                }
            }
            ScriptAction { script: visit.destroy() }
        }
        Binding {
            target: visit.item
            property: "taskId"
            value: visit.taskId
            when: visit.status === Loader.Ready
        }
    }
}
