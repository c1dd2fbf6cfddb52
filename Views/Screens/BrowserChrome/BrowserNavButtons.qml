import QtQuick
import Varnel.Design
import Varnel.Screens

// Back, forward, and reload (stop while the page loads) for one tab.
Row {
    id: root

    property string tabId
    property string taskId

    spacing: 2

    BrowserNavModel {
        id: nav
        tabId: root.tabId
        taskId: root.taskId
    }

    IconButton {
        objectName: "browserBack"
        anchors.verticalCenter: parent.verticalCenter
        symbol: "chevron.left"
        help: nav.backHelp
        size: 28
        enabled: nav.canGoBack
        opacity: enabled ? 1 : 0.35
        onClicked: nav.back()
    }
    IconButton {
        objectName: "browserForward"
        anchors.verticalCenter: parent.verticalCenter
        symbol: "chevron.right"
        help: nav.forwardHelp
        size: 28
        enabled: nav.canGoForward
        opacity: enabled ? 1 : 0.35
        onClicked: nav.forward()
    }
    IconButton {
        objectName: "browserReload"
        anchors.verticalCenter: parent.verticalCenter
        symbol: nav.reloadSymbol
        help: nav.reloadHelp
        size: 28
        onClicked: nav.reloadOrStop()
    }
}
