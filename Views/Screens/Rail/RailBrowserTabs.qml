pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The general browser's tabs under the rail's globe, shown while the
// browser is: one site icon per tab, then a plus for a new tab. Choosing
// one only selects its tab; the browser screen follows.
Column {
    id: root

    objectName: "railBrowserTabs"
    spacing: 2

    readonly property GeneralTabsModel tabs: GeneralTabsModel {}

    Repeater {
        model: root.tabs
        delegate: PressButton {
            id: tabButton
            required property string tabId
            required property string railLabel
            required property bool selected

            objectName: "railBrowserTab"
            x: (root.width - width) / 2
            implicitWidth: 40
            implicitHeight: 30
            pressScale: 0.94
            hoverEnabled: true
            Accessible.role: Accessible.Button
            Accessible.name: tabButton.railLabel
            Accessible.selected: tabButton.selected
            ToolTip.visible: tabButton.hovered && !(tabButton.menu && tabButton.menu.visible)
            ToolTip.delay: 600
            ToolTip.text: tabButton.railLabel
            onClicked: root.tabs.select(tabButton.tabId)

            background: Rectangle {
                radius: 8
                color: tabButton.selected ? Theme.selected : "transparent"
            }
            SiteIcon {
                anchors.centerIn: parent
                tabId: tabButton.tabId
            }
            TapHandler {
                acceptedButtons: Qt.RightButton
                onTapped: {
                    if (!tabButton.menu)
                        tabButton.menu = menuComponent.createObject(tabButton) as Menu
                    tabButton.menu.popup()
                }
            }
            // Made the first time it is asked for.
            property Menu menu: null
            Component {
                id: menuComponent
                Menu {
                    objectName: "railBrowserTabMenu"
                    MenuItem {
                        objectName: "railCloseTab"
                        text: "Fechar aba"
                        Accessible.name: text
                        onTriggered: root.tabs.close(tabButton.tabId)
                    }
                }
            }
        }
    }

    PressButton {
        id: plus
        objectName: "railNewTab"
        anchors.horizontalCenter: parent.horizontalCenter
        implicitWidth: 40
        implicitHeight: 24
        pressScale: 0.94
        hoverEnabled: true
        Accessible.role: Accessible.Button
        Accessible.name: "Nova aba (Ctrl+Shift+T)"
        ToolTip.visible: hovered
        ToolTip.delay: 600
        ToolTip.text: "Nova aba (Ctrl+Shift+T)"
        onClicked: root.tabs.newTab()
        background: Item {}
        contentItem: SymbolIcon {
            symbol: "plus"
            size: 10
            color: Theme.text4
        }
    }
}
