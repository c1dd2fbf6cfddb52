pragma ComponentBehavior: Bound

import QtQuick
import Varnel.Design
import Varnel.Screens

// The sidebar's tasks grouped by their state: a foldable header per state
// (waiting, running, review, idle; empty states left out), each followed by
// its tasks' rows with their project named.
Item {
    id: root

    readonly property StateSectionsModel model: StateSectionsModel {}
    // The part of this list the sidebar shows, in this item's coordinates:
    // only the rows there are made, however many tasks there are.
    property real viewTop: 0
    property real viewHeight: height

    implicitWidth: 240
    implicitHeight: root.model.empty ? emptyText.implicitHeight + 8 : list.contentHeight

    Text {
        id: emptyText
        objectName: "noTasks"
        visible: root.model.empty
        x: 10
        y: 4
        text: root.model.emptyText
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 12
        color: Theme.text4
    }

    ListView {
        id: list
        objectName: "stateSections"
        readonly property real shownTop: Math.max(0, Math.min(contentHeight, root.viewTop))
        readonly property real shownBottom: Math.max(shownTop, Math.min(contentHeight, root.viewTop + root.viewHeight))
        width: parent.width
        y: shownTop
        height: Math.max(1, shownBottom - shownTop)
        contentY: originY + shownTop
        visible: !root.model.empty
        interactive: false
        spacing: 1
        model: root.model

        // Rows that come or go (a fold, a task entering a state) fade on
        // the fold's own spring; rows pushed aside move with the list's.
        add: Transition {
            MotionAnimation {
                property: "opacity"; from: 0; to: 1
                motion: Motion.spring(0.2, 0.85); honourReduceMotion: false
            }
        }
        remove: Transition {
            MotionAnimation {
                property: "opacity"; to: 0
                motion: Motion.spring(0.2, 0.85); honourReduceMotion: false
            }
        }
        move: Transition {
            MotionAnimation { properties: "y"; motion: Motion.snappy }
        }
        displaced: Transition {
            MotionAnimation { properties: "y"; motion: Motion.snappy }
            MotionAnimation { property: "opacity"; to: 1; motion: Motion.snappy }
        }

        delegate: Item {
            id: entry

            required property string kind
            required property string status
            required property string title
            required property int count
            required property bool folded
            required property string accessibleName
            required property string taskId

            width: ListView.view.width
            implicitHeight: kind === "header" ? header.implicitHeight : row.implicitHeight
            height: implicitHeight

            StateGroupHeader {
                id: header
                objectName: "groupHeader-" + entry.status
                visible: entry.kind === "header"
                width: parent.width
                status: entry.status
                title: entry.title
                count: entry.count
                folded: entry.folded
                accessibleName: entry.accessibleName
                onClicked: root.model.toggle(entry.status)
            }
            TaskRow {
                id: row
                visible: entry.kind === "task"
                width: parent.width
                taskId: entry.taskId
                depth: 0
                showProject: true
            }
        }
    }
}
