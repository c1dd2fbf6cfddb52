pragma ComponentBehavior: Bound

import QtQuick
import Varnel.Design
import Varnel.Terminal
import Varnel.Screens

// The screen of a Maestro task: its top bar and menu, the gap that keeps the
// notch island from covering anything, the mission header, the Maestro's
// own terminal beside the inspector (plan, mission log, team), and the team
// dock floating at the bottom.
Item {
    id: root

    property string taskId

    // Gives the keyboard to the Maestro's terminal (for a screen just put up).
    function focusTerminal() {
        const host = hosts.count > 0 ? hosts.itemAt(0) : null
        if (host && host.children.length > 0)
            host.children[0].forceActiveFocus()
    }

    MaestroScreenModel {
        id: screen
        taskId: root.taskId
    }

    // The Maestro's conversation stays current while its screen is up (the
    // header takes the mission's title from it).
    ChatFeedFollow {
        taskId: screen.taskId
        active: screen.hasChatLog
    }

    // The screen's top edge in the window, which the island is measured against.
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

    MaestroTopBar {
        id: topBar
        objectName: "maestroTopBar"
        model: screen
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
    }

    Item {
        id: islandGap
        objectName: "islandGap"
        anchors.top: topBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        height: follow.inset
        Behavior on height { MotionAnimation { motion: Motion.notch } }
    }

    MissionHeader {
        id: header
        objectName: "missionHeader"
        maestroId: screen.taskId
        anchors.top: islandGap.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 18
        anchors.rightMargin: 16
    }

    Item {
        id: work
        anchors.top: header.bottom
        anchors.topMargin: 14
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        // The room of the dock.
        anchors.bottomMargin: 74

        Item {
            id: terminalColumn
            objectName: "maestroTerminal"
            anchors.left: parent.left
            anchors.leftMargin: 14
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.right: inspector.left
            anchors.rightMargin: 14

            // A restart gives the terminal a new identity: the host is made anew.
            Repeater {
                id: hosts
                model: screen.exists && !screen.isDemo ? [screen.terminalIdentity] : []
                delegate: TerminalHost {
                    objectName: "terminalHost"
                    Accessible.role: Accessible.Terminal
                    Accessible.name: "Terminal do maestro"
                    width: terminalColumn.width
                    height: terminalColumn.height
                    taskId: screen.taskId
                    worktree: screen.worktree
                }
            }

            DemoTerminal {
                objectName: "demoTerminal"
                anchors.fill: parent
                visible: screen.isDemo
                taskId: visible ? screen.taskId : ""
            }
        }

        Flickable {
            id: inspector
            objectName: "inspectorScroll"
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.right: parent.right
            width: 340
            clip: true
            contentWidth: width
            contentHeight: inspectorCard.height + 20
            boundsBehavior: Flickable.StopAtBounds

            MaestroInspector {
                id: inspectorCard
                objectName: "maestroInspector"
                screen: screen
                width: inspector.width - 16
            }
        }
    }

    TeamDock {
        objectName: "teamDock"
        screen: screen
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        anchors.horizontalCenter: parent.horizontalCenter
    }
}
