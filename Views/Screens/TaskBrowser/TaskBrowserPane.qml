import QtQuick
import QtQuick.Layouts
import Varnel.Design
import Varnel.Screens

// A task's own browser on its "Navegador" tab: the page its agent drives,
// so the person and the agent look at the same page. The toolbar (with the
// navigation buttons and the address), a banner while the agent uses the
// browser, the page (or the empty state that offers the copy's site, or
// the error of its last load), then the panels under the page.
Item {
    id: root

    property string taskId
    // The console under the page; the toolbar flips it.
    property bool showConsole: false
    readonly property TaskBrowserPaneModel model: pane
    readonly property var curve: Motion.pick(Motion.gentle)
    readonly property var quick: Motion.pick(Motion.easeOut(0.2))

    TaskBrowserPaneModel {
        id: pane
        taskId: root.taskId
    }

    ColumnLayout {
        objectName: "taskBrowserColumn"
        visible: pane.tabId !== ""
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        anchors.topMargin: 4
        spacing: 8

        BrowserToolbar {
            id: toolbar
            objectName: "taskBrowserToolbar"
            tab: pane.tab
            taskId: root.taskId
            navigation: true
            showConsole: root.showConsole
            onShowConsoleChanged: root.showConsole = toolbar.showConsole
            Layout.fillWidth: true
            navigationItems: [
                BrowserNavButtons {
                    tabId: pane.tabId
                    taskId: root.taskId
                    Layout.alignment: Qt.AlignVCenter
                    Layout.minimumWidth: implicitWidth
                },
                BrowserAddressField {
                    objectName: "taskAddressField"
                    tabId: pane.tabId
                    taskId: root.taskId
                    glass: true
                    // It takes what the other controls leave, down to this.
                    Layout.fillWidth: true
                    Layout.minimumWidth: 80
                    Layout.preferredWidth: 160
                    Layout.alignment: Qt.AlignVCenter
                }
            ]
        }

        // Slides down from the toolbar while the agent drives the page.
        Item {
            objectName: "bannerSlot"
            clip: true
            Layout.fillWidth: true
            Layout.preferredHeight: pane.bannerShown ? banner.implicitHeight : 0
            Layout.topMargin: pane.bannerShown ? 0 : -8
            visible: Layout.preferredHeight > 0
            Behavior on Layout.preferredHeight { NumberAnimation { duration: root.curve.duration; easing: root.curve.easing } }
            Behavior on Layout.topMargin { NumberAnimation { duration: root.curve.duration; easing: root.curve.easing } }

            AgentDrivingBanner {
                id: banner
                objectName: "agentDrivingBanner"
                width: parent.width
                height: implicitHeight
                y: pane.bannerShown ? 0 : -height
                opacity: pane.bannerShown ? 1 : 0
                agent: pane.agentKind
                title: pane.bannerTitle
                text: pane.bannerText
                Behavior on y { NumberAnimation { duration: root.curve.duration; easing: root.curve.easing } }
                Behavior on opacity { NumberAnimation { duration: root.curve.duration; easing: root.curve.easing } }
            }
        }

        Item {
            objectName: "taskPageArea"
            Layout.fillWidth: true
            Layout.fillHeight: true

            BrowserPage {
                objectName: "taskBrowserPage"
                anchors.fill: parent
                tabId: pane.tabId
                taskId: root.taskId
                rounded: true
            }
            TaskBrowserEmpty {
                objectName: "taskBrowserEmpty"
                anchors.fill: parent
                model: pane
                opacity: pane.overlay === "empty" ? 1 : 0
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: root.quick.duration; easing: root.quick.easing } }
            }
            BrowserErrorView {
                objectName: "taskBrowserError"
                anchors.fill: parent
                message: pane.errorMessage
                opacity: pane.overlay === "error" ? 1 : 0
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: root.quick.duration; easing: root.quick.easing } }
                onRetry: pane.retry()
            }
        }

        // The results of the task's last flows run from its menu, between
        // the page and the accessibility findings; nothing while there are none.
        FlowResultsPanel {
            objectName: "taskFlowResults"
            taskId: root.taskId
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
        }

        BrowserA11yPanel {
            objectName: "taskA11yPanel"
            tab: pane.tab
            taskId: root.taskId
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
        }

        BrowserConsole {
            objectName: "taskConsole"
            visible: root.showConsole
            tabId: pane.tabId
            taskId: root.taskId
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
        }
    }
}
