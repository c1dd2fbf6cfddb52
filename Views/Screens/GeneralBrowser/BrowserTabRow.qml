pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// One general browser tab in the sidebar: its icon and name, lit while
// selected or under the pointer, a close button on the right while either,
// its address as help, and a menu with the tab commands. It only reports
// what the person asked for; the list carries it out.
PressButton {
    id: root

    required property string tabId
    required property string label
    required property string help
    required property bool selected
    required property bool hasAddress
    required property bool canOpenOutside
    // Given by the list: whether there are other tabs to close.
    property bool canCloseOthers: false

    signal select()
    signal close()
    signal closeOthers()
    signal duplicate()
    signal copyAddress()
    signal openOutside()

    readonly property bool hovering: rowHover.hovered

    objectName: "browserTabRow"
    pressScale: 1
    width: parent ? parent.width : implicitWidth
    implicitWidth: 220
    implicitHeight: 30
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.selected: selected
    onClicked: root.select()

    background: Rectangle {
        radius: 8
        color: root.selected ? Theme.selected : root.hovering ? Theme.hover : "transparent"
    }

    Row {
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.right: parent.right
        anchors.rightMargin: 26
        anchors.verticalCenter: parent.verticalCenter
        spacing: 9
        SiteIcon {
            id: siteIcon
            anchors.verticalCenter: parent.verticalCenter
            tabId: root.tabId
        }
        Text {
            objectName: "browserTabLabel"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - siteIcon.width - parent.spacing
            text: root.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: Theme.fontFamily
            font.pointSize: 12.5 * 0.75
            font.weight: root.selected ? Font.Medium : Font.Normal
            color: root.selected ? Theme.text : Theme.text2
        }
    }

    HoverHandler { id: rowHover }

    ToolTip.visible: rowHover.hovered && !closeButton.hovered && !(root.menu && root.menu.visible)
    ToolTip.delay: 600
    ToolTip.text: help

    PressButton {
        id: closeButton
        objectName: "browserTabClose"
        anchors.right: parent.right
        anchors.rightMargin: 5
        anchors.verticalCenter: parent.verticalCenter
        visible: root.selected || root.hovering
        width: 20
        height: 20
        pressScale: 0.9
        hoverEnabled: true
        Accessible.role: Accessible.Button
        Accessible.name: "Fechar " + root.label
        ToolTip.visible: hovered
        ToolTip.delay: 600
        ToolTip.text: "Fechar a aba"
        containmentMask: QtObject {
            function contains(point: point): bool {
                const dx = point.x - 10, dy = point.y - 10
                return dx * dx + dy * dy <= 100
            }
        }
        background: Rectangle {
            radius: 10
            color: Theme.hover
        }
        contentItem: SymbolIcon {
            symbol: "xmark"
            size: 8.5
            color: Theme.text3
        }
        onClicked: root.close()
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: {
            if (!root.menu)
                root.menu = menuComponent.createObject(root) as Menu
            root.menu.popup()
        }
    }

    component Entry: MenuItem {
        Accessible.name: text
    }

    // Made the first time it is asked for.
    property Menu menu: null
    Component {
        id: menuComponent
        Menu {
            objectName: "browserTabMenu"
            Entry {
                objectName: "closeTab"
                text: "Fechar aba"
                onTriggered: root.close()
            }
            Entry {
                objectName: "closeOtherTabs"
                text: "Fechar as outras abas"
                enabled: root.canCloseOthers
                onTriggered: root.closeOthers()
            }
            Entry {
                objectName: "duplicateTab"
                text: "Duplicar"
                enabled: root.hasAddress
                onTriggered: root.duplicate()
            }
            MenuSeparator {
                visible: root.hasAddress
                height: visible ? implicitHeight : 0
            }
            Entry {
                objectName: "copyTabAddress"
                text: "Copiar endereço"
                visible: root.hasAddress
                height: visible ? implicitHeight : 0
                onTriggered: root.copyAddress()
            }
            Entry {
                objectName: "openTabOutside"
                text: "Abrir no navegador do computador"
                visible: root.hasAddress
                enabled: root.canOpenOutside
                height: visible ? implicitHeight : 0
                onTriggered: root.openOutside()
            }
        }
    }
}
