import QtQuick
import QtQuick.Layouts
import Varnel.Design
import Varnel.Screens

// The general browser: the browser's selected general tab under a header
// of navigation buttons, address field and toolbar, with the start page or
// the error of its last load over an empty or failed page, and the panels
// under it. The sidebar and the rail list, select and close the tabs.
Rectangle {
    id: root

    // The console under the page; it stays open across tabs.
    property bool showConsole: false
    readonly property GeneralBrowserModel model: general

    color: Theme.panel

    GeneralBrowserModel {
        id: general
        width: root.width
        islandWidth: Motion.islandWidth
    }

    Component.onCompleted: general.appear()

    ColumnLayout {
        objectName: "generalBrowserColumn"
        visible: general.tabId !== ""
        anchors.fill: parent
        spacing: 0

        RowLayout {
            objectName: "generalBrowserHeader"
            Layout.fillWidth: true
            Layout.preferredHeight: 58
            Layout.leftMargin: 14
            Layout.rightMargin: 12
            spacing: 8

            BrowserNavButtons {
                tabId: general.tabId
                Layout.alignment: Qt.AlignVCenter
            }
            BrowserAddressField {
                objectName: "generalAddressField"
                tabId: general.tabId
                glass: true
                // As wide as the island leaves room for; the toolbar's own
                // spacer takes the rest.
                // (Its implicit width, not Layout.preferredWidth: 6.4's
                // layout does not always follow a later preferred width.)
                implicitWidth: general.addressMaxWidth
                Layout.maximumWidth: general.addressMaxWidth
                Layout.minimumWidth: 120
                Layout.alignment: Qt.AlignVCenter
            }
            BrowserToolbar {
                id: toolbar
                objectName: "generalToolbar"
                tab: general.tab
                navigation: false
                showConsole: root.showConsole
                onShowConsoleChanged: root.showConsole = toolbar.showConsole
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Theme.hairline
        }

        Rectangle {
            objectName: "generalPageArea"
            color: Theme.well
            Layout.fillWidth: true
            Layout.fillHeight: true

            BrowserPage {
                objectName: "generalBrowserPage"
                anchors.fill: parent
                tabId: general.tabId
                rounded: false
                backdrop: Theme.well
            }
            BrowserStartPage {
                objectName: "generalStartPage"
                anchors.fill: parent
                tabId: general.tabId
                rounded: false
                opacity: general.overlay === "start" ? 1 : 0
                visible: opacity > 0
                Behavior on opacity { MotionAnimation { motion: Motion.gentle } }
            }
            BrowserErrorView {
                objectName: "generalBrowserError"
                anchors.fill: parent
                radius: 0
                visible: general.overlay === "error"
                message: general.errorMessage
                onRetry: general.retry()
            }
        }

        BrowserA11yPanel {
            objectName: "generalA11yPanel"
            tab: general.tab
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
            Layout.margins: 10
        }

        BrowserConsole {
            objectName: "generalConsole"
            visible: root.showConsole
            tabId: general.tabId
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
            Layout.margins: 10
        }
    }
}
