pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// One open project in the sidebar: a header that folds the section, with
// the task count and the review-all button, a menu of project actions, and
// the project's tasks as an indented tree of task rows.
Column {
    id: root

    required property SidebarModel sidebar
    required property string projectId
    required property string name
    required property bool expanded
    required property int taskCount
    required property int reviewCount
    required property string reviewHelp
    required property string reviewName
    // The part of this section the sidebar shows, in this item's
    // coordinates: only the task rows there are made.
    property real viewTop: 0
    property real viewHeight: height

    objectName: "projectSection-" + name
    spacing: 1

    function askToClose() {
        if (!root.sidebar.requestClose(root.projectId)) {
            if (!root.closeConfirm)
                root.closeConfirm = closeConfirmComponent.createObject(root) as ConfirmDialog
            root.closeConfirm.message = root.sidebar.closeMessage(root.projectId)
            root.closeConfirm.open()
        }
    }

    component Entry: MenuItem {
        // Whether it is offered; a height that followed `visible`
        // would read 0 while the menu is closed and open it empty.
        property bool offered: true
        visible: offered
        height: offered ? implicitHeight : 0
        Accessible.name: text
    }

    // The menu and the question are made the first time they are asked
    // for: a sidebar can hold many projects, and few are ever right-clicked.
    property Menu menu: null
    property ConfirmDialog closeConfirm: null
    function openMenu(x: real, y: real) {
        if (!root.menu)
            root.menu = menuComponent.createObject(fold) as Menu
        root.menu.popup(fold, x, y)
    }

    Row {
        width: root.width
        PressButton {
            id: fold
            objectName: "projectHeader"
            pressScale: 1
            hoverEnabled: true
            width: parent.width - review.width - sync.width
            height: foldLabel.implicitHeight + 12
            Accessible.name: root.name
            onClicked: root.sidebar.toggleProject(root.projectId)

            TapHandler {
                acceptedButtons: Qt.RightButton
                // Opened where the click was, in the header's own terms.
                onTapped: (eventPoint) => root.openMenu(eventPoint.position.x, eventPoint.position.y)
            }

            Item {
                anchors.fill: parent
                Row {
                    id: foldLabel
                    x: 10
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 7
                    SymbolIcon {
                        objectName: "chevron"
                        width: 10
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "chevron.right"
                        size: 9
                        font.bold: true
                        color: Theme.text4
                        rotation: root.expanded ? 90 : 0
                        // The fold keeps its spring even under reduce motion.
                        Behavior on rotation {
                            MotionAnimation { motion: Motion.spring(0.2, 0.85); honourReduceMotion: false }
                        }
                    }
                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "folder"
                        size: 12
                        color: Theme.text3
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, fold.width - 80)
                        text: root.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: Theme.text2
                    }
                }
                Text {
                    objectName: "taskCount"
                    visible: root.taskCount > 0
                    anchors.right: parent.right
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    text: String(root.taskCount)
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                    color: Theme.text4
                }
            }

            Component {
                id: menuComponent
                Menu {
                    id: menu
                    objectName: "projectMenu"
                    // The question opens once the menu has gone: a modal popup
                    // opened while the menu is still closing may not show.
                    property bool closeChosen: false
                    onClosed: {
                        if (closeChosen) {
                            closeChosen = false
                            root.askToClose()
                        }
                    }
                    Entry {
                        objectName: "newTaskHere"
                        text: "Nova tarefa neste projeto"
                        onTriggered: root.sidebar.newTaskIn(root.projectId)
                    }
                    Entry {
                        objectName: "projectSettings"
                        text: "Ajustes do projeto…"
                        onTriggered: root.sidebar.editProject(root.projectId)
                    }
                    MenuSeparator {}
                    Entry {
                        objectName: "deliverSeveral"
                        text: "Levar várias pro projeto…"
                        onTriggered: root.sidebar.deliverSeveral(root.projectId)
                    }
                    Entry {
                        objectName: "projectTimeline"
                        text: "Linha do tempo"
                        onTriggered: root.sidebar.showTimeline(root.projectId)
                    }
                    Entry {
                        objectName: "markAllReviewed"
                        text: "Marcar todas como revisadas"
                        offered: root.reviewCount > 0
                        onTriggered: root.sidebar.markAllReviewed(root.projectId)
                    }
                    MenuSeparator {}
                    Entry {
                        objectName: "closeProject"
                        text: "Fechar projeto"
                        onTriggered: menu.closeChosen = true
                    }
                }
            }
        }
        GitSyncChip {
            id: sync
            anchors.verticalCenter: parent.verticalCenter
            projectId: root.projectId
        }
        ReviewAllButton {
            id: review
            anchors.verticalCenter: parent.verticalCenter
            count: root.reviewCount
            help: root.reviewHelp
            accessibleName: root.reviewName
            onActivated: root.sidebar.markAllReviewed(root.projectId)
        }
    }

    // The tasks, folded away with the header's spring.
    Item {
        id: body
        objectName: "projectBody"
        width: root.width
        height: root.expanded ? (root.taskCount === 0 ? emptyRows.implicitHeight : rows.rowsHeight) : 0
        visible: height > 0
        clip: true
        Behavior on height {
            MotionAnimation { motion: Motion.spring(0.2, 0.85); honourReduceMotion: false }
        }

        Text {
            id: emptyRows
            visible: root.taskCount === 0
            leftPadding: 36
            topPadding: 4
            bottomPadding: 4
            text: "Nenhuma tarefa ainda"
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.text4
        }
        ListView {
            id: rows
            objectName: "projectRows"
            readonly property real rowsHeight: root.taskCount === 0 ? 0 : contentHeight
            readonly property real shownTop: Math.max(0, Math.min(rowsHeight, root.viewTop - body.y))
            readonly property real shownBottom: Math.max(shownTop,
                                                        Math.min(rowsHeight, root.viewTop + root.viewHeight - body.y))
            visible: root.taskCount > 0
            width: parent.width
            y: shownTop
            height: Math.max(1, shownBottom - shownTop)
            contentY: originY + shownTop
            interactive: false
            model: ProjectTasksModel { id: tasks; projectId: root.projectId }
            delegate: Item {
                id: slot
                required property int index
                required property string taskId
                required property int depth
                required property string title
                objectName: "taskSlot-" + taskId
                Accessible.role: Accessible.Button
                Accessible.name: title
                width: rows.width
                height: row.height
                MouseArea {
                    anchors.fill: parent
                    onClicked: tasks.open(slot.index)
                }
                TaskRow {
                    id: row
                    taskId: slot.taskId
                    depth: slot.depth
                    width: slot.width
                }
            }
        }
    }

    Component {
        id: closeConfirmComponent
        ConfirmDialog {
            objectName: "closeQuestion"
            namePrefix: "close"
            title: root.sidebar.closeTitle(root.projectId)
            actionText: "Fechar projeto"
            onAccepted: root.sidebar.closeProject(root.projectId)
        }
    }
}
