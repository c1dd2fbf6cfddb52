pragma ComponentBehavior: Bound
import QtQuick
import Varnel.Design
import Varnel.Screens

// The general browser's tabs under the sidebar's "Navegador" row, shown
// while the browser is: one row per tab, then "Nova aba". Choosing a row
// only selects its tab; the browser screen follows.
Column {
    id: root

    objectName: "sidebarBrowserTabs"
    leftPadding: 18
    bottomPadding: 6
    spacing: 1

    readonly property GeneralTabsModel tabs: GeneralTabsModel {}
    readonly property real rowWidth: width - leftPadding

    ListView {
        id: list
        objectName: "sidebarBrowserTabList"
        width: root.rowWidth
        height: contentHeight
        interactive: false
        spacing: 1
        model: root.tabs
        delegate: BrowserTabRow {
            id: row
            width: list.width
            canCloseOthers: root.tabs.canCloseOthers
            onSelect: root.tabs.select(row.tabId)
            onClose: root.tabs.close(row.tabId)
            onCloseOthers: root.tabs.closeOthers(row.tabId)
            onDuplicate: root.tabs.duplicate(row.tabId)
            onCopyAddress: root.tabs.copyAddress(row.tabId)
            onOpenOutside: root.tabs.openOutside(row.tabId)
        }
        // Rows slide in from the leading edge and fade; the others make room.
        add: Transition {
            MotionAnimation { property: "opacity"; from: 0; to: 1; motion: Motion.snappy }
            MotionAnimation { property: "x"; from: -24; to: 0; motion: Motion.snappy }
        }
        remove: Transition {
            MotionAnimation { property: "opacity"; to: 0; motion: Motion.snappy }
            MotionAnimation { property: "x"; to: -24; motion: Motion.snappy }
        }
        displaced: Transition {
            MotionAnimation { property: "y"; motion: Motion.snappy }
        }
    }

    PressButton {
        id: newTab
        objectName: "sidebarNewTab"
        width: root.rowWidth
        implicitHeight: 30
        pressScale: 0.98
        hoverEnabled: true
        Accessible.role: Accessible.Button
        Accessible.name: "Nova aba"
        onClicked: root.tabs.newTab()
        background: Rectangle {
            radius: 8
            color: newTab.hovered ? Theme.hover : "transparent"
        }
        Row {
            anchors.left: parent.left
            anchors.leftMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            spacing: 9
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                width: 16
                symbol: "plus"
                size: 10.5
                color: Theme.text3
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Nova aba"
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pointSize: 12.5 * 0.75
                color: Theme.text3
            }
        }
        Text {
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            text: "Ctrl+Shift+T"
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 11
            color: Theme.text4
        }
    }
}
