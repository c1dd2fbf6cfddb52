pragma ComponentBehavior: Bound
import QtQuick
import Varnel.Design
import Varnel.Screens

// The sidebar folded to a 76-point column of icons: the toggle, the inbox,
// home, agents and browser, the tasks waiting for the user, the projects
// (or state groups) with their tasks, and adding a project.
Item {
    id: root
    // Whether the rail follows the store; a rail kept hidden beside the
    // sidebar would otherwise redo its rows on every change of every task.
    property bool following: true

    readonly property RailModel model: RailModel {}

    objectName: "rail"
    implicitWidth: 76
    clip: true

    Column {
        id: top
        width: parent.width
        spacing: 6
        Item { width: 1; height: 34 - top.spacing }
        SidebarToggle { anchors.horizontalCenter: parent.horizontalCenter }
        InboxButton {
            anchors.horizontalCenter: parent.horizontalCenter
            rail: true
        }
        Item { width: 1; height: 0 } // the inbox's 6 points of space below it
        RailButton {
            objectName: "railHome"
            anchors.horizontalCenter: parent.horizontalCenter
            symbol: "square.and.pencil"
            help: "Novo pedido (Ctrl+Shift+N)"
            selected: root.model.homeSelected
            onClicked: root.model.goHome()
        }
        RailButton {
            objectName: "railAgents"
            anchors.horizontalCenter: parent.horizontalCenter
            symbol: "person.2"
            help: "Agentes e contas"
            selected: root.model.agentsSelected
            onClicked: root.model.showAgents()
        }
        RailButton {
            objectName: "railBrowser"
            anchors.horizontalCenter: parent.horizontalCenter
            symbol: "globe"
            help: "Navegador (Ctrl+Shift+B)"
            selected: root.model.browserSelected
            onClicked: root.model.showBrowser()
        }
        // The browser's tabs, while the browser is shown; they fade in.
        Loader {
            id: browserTabs
            objectName: "railBrowserTabsLoader"
            width: parent.width
            active: root.model.browserSelected
            visible: active
            source: "qrc:/Varnel/Screens/Rail/RailBrowserTabs.qml"
            onLoaded: browserTabsEnter.restart()
            MotionAnimation {
                id: browserTabsEnter
                target: browserTabs.item
                property: "opacity"
                from: 0
                to: 1
                motion: Motion.snappy
            }
        }
        // Springs in while anything waits for the user.
        Item {
            id: waitingSlot
            readonly property bool shown: root.model.waitingCount > 0
            anchors.horizontalCenter: parent.horizontalCenter
            width: waiting.implicitWidth
            height: shown ? waiting.implicitHeight : 0
            visible: shown || waiting.opacity > 0
            Behavior on height { MotionAnimation { motion: Motion.bouncy } }
            RailButton {
                id: waiting
                objectName: "railWaiting"
                anchors.centerIn: parent
                symbol: "hand.raised"
                help: "Precisa de você"
                tint: Theme.amber
                badge: root.model.waitingCount
                enabled: waitingSlot.shown
                scale: waitingSlot.shown ? 1 : 0.00001
                opacity: waitingSlot.shown ? 1 : 0
                Behavior on scale { MotionAnimation { motion: Motion.bouncy } }
                Behavior on opacity { MotionAnimation { motion: Motion.bouncy } }
                onClicked: root.model.openFirstWaiting()
            }
        }
    }

    ListView {
        id: list
        objectName: "railList"
        anchors.top: top.bottom
        anchors.topMargin: 14
        anchors.bottom: planUsage.top
        anchors.bottomMargin: 6
        width: parent.width
        clip: true
        spacing: 4
        boundsBehavior: Flickable.StopAtBounds
        bottomMargin: 14
        model: RailListModel { id: items; following: root.following }
        delegate: RailEntry {
            x: (list.width - width) / 2
            onClicked: items.activate(index)
        }
        // Items that come or go scale from or to almost nothing while fading.
        add: Transition {
            MotionAnimation { property: "scale"; from: 0.00001; to: 1; motion: Motion.snappy }
            MotionAnimation { property: "opacity"; from: 0; to: 1; motion: Motion.snappy }
        }
        remove: Transition {
            MotionAnimation { property: "scale"; to: 0.00001; motion: Motion.snappy }
            MotionAnimation { property: "opacity"; to: 0; motion: Motion.snappy }
        }
        displaced: Transition {
            MotionAnimation { properties: "x,y"; motion: Motion.snappy }
        }
    }

    // The plan accounts' rings, below the list.
    RailPlanUsage {
        id: planUsage
        anchors.bottom: addProject.top
        anchors.bottomMargin: 6
        width: parent.width
    }

    IconButton {
        id: addProject
        objectName: "railAddProject"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 14
        symbol: "plus"
        help: "Adicionar projeto"
        size: 30
        Accessible.role: Accessible.Button
        onClicked: root.model.addProject()
    }
}
