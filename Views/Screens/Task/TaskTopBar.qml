pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The task screen's first row: which task is open (status, title, agent,
// facts), the tab switcher, and the menu of the task's other actions. It
// owns the task's deliver sheet, in the window it is in.
Item {
    id: root

    required property TaskScreenModel model
    property real islandWidth: 300

    readonly property real titleBudget: root.model.titleWidth(width > 0 ? width : 1000, islandWidth)
    readonly property real tabBudget: root.model.tabWidth(width > 0 ? width : 1000, islandWidth)
    // What the tabs and the preview button have, left of the actions button
    // and clear of the island, and the forms they take in it.
    readonly property real trailingRoom: Math.max(0, Math.min(root.tabBudget,
                                                              root.width - titleBlock.width - 16 - 12 - 32 - 12 - 24))
    readonly property string trailingForms: root.model.trailingForms(root.trailingRoom, fullTabs.implicitWidth,
                                                                     previewButton.visible ? previewButton.fullWidth : 0,
                                                                     previewButton.visible ? previewButton.compactWidth : 0)
    // The least room the tabs and the preview button take (their forms with
    // symbols).
    readonly property real narrowTabsWidth: compactTabs.implicitWidth
                                            + (previewButton.visible ? previewButton.compactWidth + 8 : 0)

    implicitHeight: 58
    height: 58

    Column {
        id: titleBlock
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: root.titleBudget
        spacing: 4

        Row {
            spacing: 8
            width: parent.width
            // While a task flies to this screen its dot and title keep their
            // place but wait unseen for it to land.
            readonly property bool landing: Choreo.hiddenTaskId !== "" && Choreo.hides(root.model.taskId)
            Item {
                id: dotFrame
                width: 12
                height: 12
                opacity: parent.landing ? 0 : 1
                anchors.verticalCenter: parent.verticalCenter
                ChoreoAnchor { target: dotFrame; name: "top-avatar" }
                StatusDot {
                    anchors.centerIn: parent
                    status: root.model.status
                    size: 8
                }
            }
            Text {
                id: titleText
                objectName: "taskTitle"
                width: Math.min(implicitWidth, parent.width - 20)
                text: root.model.title
                textFormat: Text.PlainText
                Accessible.role: Accessible.Heading
                Accessible.name: root.model.title
                opacity: parent.landing ? 0 : 1
                ChoreoAnchor { target: titleText; name: "top-title" }
                font.family: Theme.fontFamily
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: Theme.text
                elide: Text.ElideRight
                maximumLineCount: 1
                HoverHandler { id: titleHover }
                ToolTip.visible: titleHover.hovered
                ToolTip.text: root.model.title
            }
        }

        Row {
            spacing: 8
            width: parent.width
            Item {
                width: 12
                height: 12
                anchors.verticalCenter: parent.verticalCenter
                AgentGlyph {
                    anchors.centerIn: parent
                    agent: root.model.agent
                    size: 9
                }
            }
            TaskMetaLine {
                objectName: "taskMetaLine"
                model: root.model
                width: parent.width - 20
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }

    // The full switcher when it fits beside the preview button's symbol,
    // else the one with symbols.
    Item {
        id: tabSlot
        anchors.right: previewButton.visible ? previewButton.left : actions.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, root.trailingRoom - (previewButton.visible ? previewButton.width + 8 : 0))
        height: fullTabs.implicitHeight

        TabSwitcher {
            id: fullTabs
            objectName: "tabSwitcher"
            model: root.model
            anchors.right: parent.right
            visible: root.trailingForms !== "compact"
        }
        TabSwitcher {
            id: compactTabs
            objectName: "tabSwitcherCompact"
            model: root.model
            compactForm: true
            anchors.right: parent.right
            visible: !fullTabs.visible
        }
    }

    // The task copy's site: started and stopped here, its port shown.
    PreviewButton {
        id: previewButton
        objectName: "previewButton"
        taskId: root.model.taskId
        compactForm: root.trailingForms !== "full"
        anchors.right: actions.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
    }

    PressButton {
        id: actions
        objectName: "taskActions"
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        width: 32
        height: 32
        Accessible.name: "Mais ações"
        Accessible.role: Accessible.ButtonMenu
        onClicked: root.openMenu()
        background: Rectangle {
            radius: 16
            color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, actions.hovered ? 0.10 : 0.06)
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, Theme.dark ? 0.10 : 0.55)
        }
        contentItem: SymbolIcon {
            symbol: "ellipsis"
            size: 13
            color: Theme.text2
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    // The menu is made the first time it opens: most visits to a task never
    // open it, and its items are the heaviest part of this bar.
    property TaskActionsMenu menu: null
    Component {
        id: menuComponent
        TaskActionsMenu {
            model: root.model
            y: actions.height + 4
            onDeliverChosen: deliverSheet.host.open()
        }
    }
    function openMenu() {
        if (!root.menu)
            root.menu = menuComponent.createObject(actions, { parent: actions }) as TaskActionsMenu
        root.menu.open()
    }

    // Taking the task's work into its project, asked for from the menu or
    // handed over from the store's request.
    DeliverSheet {
        id: deliverSheet
        taskId: root.model.taskId
        inDetachedWindow: root.model.isDetachedWindow
    }
}
