pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// One task's row in the sidebar: its icon, title, a busy spinner or a small
// added/deleted bar, and the fitted meta line. A click opens the task; the
// context menu holds the task's four actions.
Item {
    id: root
    objectName: "taskRow"

    property string taskId: ""
    property int depth: 0
    // True where rows of several projects are mixed (the state sections).
    property bool showProject: false

    readonly property TaskRowModel model: TaskRowModel {
        taskId: root.taskId
        showProject: root.showProject
        live: root.visible
    }

    implicitWidth: 240
    implicitHeight: button.implicitHeight

    PressButton {
        id: button
        objectName: "taskRowButton"
        anchors.fill: parent
        pressScale: 0.98
        focusInset: 3
        hoverEnabled: true
        leftPadding: root.depth * 16 + 8 + 10
        rightPadding: 10
        topPadding: 6
        bottomPadding: 6
        implicitWidth: root.implicitWidth
        implicitHeight: Math.max(26, texts.implicitHeight) + topPadding + bottomPadding

        Accessible.role: Accessible.Button
        Accessible.name: root.model.title
        Accessible.description: root.model.rowHelp

        onClicked: {
            if (root.model.flies())
                Choreo.fly(root.model.flight())
            root.model.open()
        }

        background: Rectangle {
            objectName: "taskRowHighlight"
            radius: 10
            color: root.model.selected ? Theme.selected
                : rowHover.hovered ? Theme.hover : "transparent"
        }

        // The content is a plain child rather than the contentItem, so its
        // parts can be named (a deferred contentItem cannot hold ids).
        contentItem: Item {}

        Row {
            x: button.leftPadding
            y: button.topPadding
            height: button.availableHeight
            spacing: 10

            Item {
                id: iconFrame
                objectName: "taskRowIcon"
                width: 26
                height: 26
                anchors.verticalCenter: parent.verticalCenter
                ChoreoAnchor { target: iconFrame; name: "row-avatar-" + root.taskId }
                TaskIcon {
                    anchors.centerIn: parent
                    taskId: root.taskId
                    size: 22
                }
            }

            Column {
                id: texts
                spacing: 3
                width: button.availableWidth - iconFrame.width - 10
                anchors.verticalCenter: parent.verticalCenter

                Item {
                    width: texts.width
                    height: Math.max(title.implicitHeight, 16)

                    Text {
                        id: title
                        objectName: "taskRowTitle"
                        anchors.left: parent.left
                        anchors.right: trailing.left
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        ChoreoAnchor { target: title; name: "row-title-" + root.taskId }
                        text: root.model.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                        font.weight: root.model.selected ? Font.DemiBold : Font.Medium
                        color: root.model.selected ? Theme.text : Theme.text2
                    }

                    Item {
                        id: trailing
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: root.model.trailing === "spinner" ? 16
                            : root.model.trailing === "bar" ? bar.implicitWidth : 0
                        height: 14

                        SpinningRingLayer {
                            objectName: "taskRowSpinner"
                            visible: root.model.trailing === "spinner"
                            anchors.centerIn: parent
                            diameter: 12
                            color: Theme.text3
                        }
                        DiffBlocks {
                            id: bar
                            objectName: "taskRowBar"
                            visible: root.model.trailing === "bar"
                            anchors.centerIn: parent
                            added: root.model.added
                            deleted: root.model.deleted
                            block: 6
                            Accessible.name: root.model.barHelp

                            HoverHandler { id: barHover }
                            ToolTip.visible: barHover.hovered
                            ToolTip.text: root.model.barHelp
                        }
                    }
                }

                TaskRowLine {
                    width: texts.width
                    model: root.model
                    size: 10.5
                }
            }
        }

        HoverHandler {
            id: rowHover
            onHoveredChanged: {
                if (hovered && !root.tip)
                    root.tip = tipComponent.createObject(button) as ToolTip
            }
        }
        TapHandler {
            acceptedButtons: Qt.RightButton
            onTapped: {
                if (!root.menu)
                    root.menu = menuComponent.createObject(root) as Menu
                root.menu.popup()
            }
        }
    }

    component Entry: MenuItem {
        Accessible.name: text
    }

    // The tooltip and the menu are made the first time they are asked for:
    // the sidebar holds many rows, and few are ever hovered or right-clicked.
    property ToolTip tip: null
    property Menu menu: null

    // Titles and activity lines come from agents: shown as plain text,
    // never read as markup.
    Component {
        id: tipComponent
        ToolTip {
            id: rowTip
            visible: rowHover.hovered && !(root.menu && root.menu.visible)
            delay: 600
            text: root.model.rowHelp
            contentItem: Text {
                objectName: "taskRowTipText"
                text: rowTip.text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: rowTip.font
                color: Theme.text
            }
        }
    }

    Component {
        id: menuComponent
        Menu {
            id: menu
            objectName: "taskRowMenu"

            Entry {
                objectName: "revealTask"
                text: "Mostrar no gerenciador de arquivos"
                onTriggered: root.model.reveal()
            }
            Entry {
                objectName: "saveSnapshot"
                text: "Salvar um passo agora"
                onTriggered: root.model.saveSnapshot()
            }
            Entry {
                objectName: "restartAgent"
                text: "Reiniciar agente"
                onTriggered: root.model.restartAgent()
            }
            MenuSeparator {}
            Entry {
                objectName: "archiveTask"
                text: "Arquivar tarefa"
                onTriggered: root.model.archive()
            }
        }
    }
}
