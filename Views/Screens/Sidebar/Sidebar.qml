pragma ComponentBehavior: Bound
import QtQuick
import Varnel.Design
import Varnel.Screens

// The full sidebar: the top bar with the inbox bell and the toggle, the
// navigation rows, the project list (or the tasks by state) with the
// scheduled requests, and the footer with today's steps and the closed
// projects. It keeps no state: everything follows the store.
Item {
    id: root

    objectName: "sidebarPane"
    implicitWidth: 268
    implicitHeight: 600

    readonly property SidebarModel model: SidebarModel {}

    // The top bar.
    Row {
        id: topBar
        anchors.right: parent.right
        anchors.rightMargin: 10
        height: 50
        spacing: 2
        InboxButton { rail: false; anchors.verticalCenter: parent.verticalCenter }
        SidebarToggle { anchors.verticalCenter: parent.verticalCenter }
    }

    Flickable {
        id: scroll
        objectName: "sidebarScroll"
        anchors.top: parent.top
        anchors.topMargin: 50
        anchors.bottom: updateNotice.top
        width: parent.width
        clip: true
        contentWidth: width
        contentHeight: list.implicitHeight + 12
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: list
            x: 10
            width: scroll.width - 20
            spacing: 2

            SidebarAction {
                objectName: "homeRow"
                symbol: "square.and.pencil"
                title: "Novo pedido"
                trailing: "Ctrl+Shift+N"
                selected: root.model.homeSelected
                onClicked: root.model.goHome()
            }
            SidebarAction {
                objectName: "agentsRow"
                symbol: "person.2"
                title: "Agentes e contas"
                trailing: root.model.agentsTrailing
                selected: root.model.agentsSelected
                onClicked: root.model.showAgents()
            }
            SidebarAction {
                objectName: "browserRow"
                symbol: "globe"
                title: "Navegador"
                trailing: "Ctrl+Shift+B"
                selected: root.model.browserSelected
                enabled: root.model.canShowBrowser
                opacity: enabled ? 1 : 0.5
                onClicked: root.model.showBrowser()
            }
            // The browser's tabs, while the browser is shown; they come in
            // from above, fading.
            Loader {
                id: browserTabs
                objectName: "sidebarBrowserTabsLoader"
                width: list.width
                active: root.model.browserSelected
                visible: active
                source: "qrc:/Varnel/Screens/Sidebar/SidebarBrowserTabs.qml"
                onLoaded: browserTabsEnter.restart()
                ParallelAnimation {
                    id: browserTabsEnter
                    MotionAnimation { target: browserTabs.item; property: "opacity"; from: 0; to: 1; motion: Motion.snappy }
                    MotionAnimation { target: browserTabs.item; property: "y"; from: -10; to: 0; motion: Motion.snappy }
                }
            }
            SidebarAction {
                objectName: "waitingRow"
                visible: root.model.waitingCount >= 1
                height: visible ? implicitHeight : 0
                symbol: "hand.raised"
                title: "Precisa de você"
                badge: visible ? root.model.waitingCount : -1
                onClicked: root.model.openFirstWaiting()
            }

            // The list header.
            Item {
                width: list.width
                height: 22 + 20
                Text {
                    objectName: "listTitle"
                    x: 10
                    y: 18
                    height: 22
                    verticalAlignment: Text.AlignVCenter
                    text: root.model.listTitle
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    color: Theme.text4
                }
                SidebarGroupingPicker {
                    visible: root.model.hasOpenProjects
                    anchors.right: addProjectButton.left
                    anchors.rightMargin: 6
                    y: 18 + (22 - height) / 2
                }
                IconButton {
                    id: addProjectButton
                    objectName: "addProjectButton"
                    anchors.right: parent.right
                    anchors.rightMargin: 2
                    y: 18
                    symbol: "plus"
                    help: "Adicionar projeto"
                    size: 22
                    enabled: root.model.canAddProject
                    opacity: enabled ? 1 : 0.4
                    onClicked: root.model.addProject()
                }
            }

            Text {
                objectName: "emptyText"
                visible: text.length > 0
                width: list.width
                leftPadding: 10
                rightPadding: 10
                topPadding: 4
                wrapMode: Text.Wrap
                text: root.model.emptyText
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: Theme.text4
            }

            // Made only while tasks are grouped by state. Loaded from its
            // file: Qt 6.4's Loader refuses a component bound to this one.
            Loader {
                id: stateLoader
                width: list.width
                active: root.model.byState
                visible: active
                source: "qrc:/Varnel/Screens/TaskRow/StateSections.qml"
            }
            Binding {
                target: stateLoader.item
                property: "viewTop"
                value: scroll.contentY - stateLoader.y
                when: stateLoader.item !== null
            }
            Binding {
                target: stateLoader.item
                property: "viewHeight"
                value: scroll.height
                when: stateLoader.item !== null
            }

            // One section per open project; sections that come or go fade.
            ListView {
                id: sectionList
                objectName: "projectSections"
                width: list.width
                height: contentHeight
                interactive: false
                spacing: 2
                visible: !root.model.byState
                model: root.model.byState ? null : sections
                delegate: ProjectSection {
                    width: sectionList.width
                    sidebar: root.model
                    viewTop: scroll.contentY - sectionList.y - y
                    viewHeight: scroll.height
                }
                add: Transition {
                    MotionAnimation { property: "opacity"; from: 0; to: 1; motion: Motion.snappy }
                }
                remove: Transition {
                    MotionAnimation { property: "opacity"; to: 0; motion: Motion.snappy }
                }
                displaced: Transition {
                    MotionAnimation { property: "y"; motion: Motion.snappy }
                }
            }

            ScheduledSection {
                objectName: "scheduledSection"
                visible: root.model.showScheduled
                width: list.width
                sidebar: root.model
            }
        }
    }

    ProjectSectionsModel { id: sections }

    // A release waiting to be installed; no space while there is none.
    UpdateNotice {
        id: updateNotice
        anchors.bottom: footer.top
        width: parent.width
        height: implicitHeight
    }

    // The footer.
    Item {
        id: footer
        objectName: "sidebarFooter"
        anchors.bottom: planUsage.top
        width: parent.width
        height: 42
        Row {
            x: 20
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "clock.arrow.circlepath"
                size: 11
                color: Theme.text4
            }
            Text {
                objectName: "stepsText"
                anchors.verticalCenter: parent.verticalCenter
                text: root.model.stepsText
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 11
                color: Theme.text4
            }
        }
        ClosedProjectsButton {
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            sidebar: root.model
        }
    }

    // Last of all: the plan accounts' usage.
    SidebarPlanUsage {
        id: planUsage
        anchors.bottom: parent.bottom
        width: parent.width
    }
}
