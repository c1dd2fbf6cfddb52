pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The scrolling diff of the shown document, with the change ruler beside
// it. Rows are made only as they come on screen. It reports the visible
// range to the screen (which moves the current change along), scrolls a
// jumped-to change to a fifth of the way down and a line asked for (a code
// hit's) to the middle.
Item {
    id: body

    required property ChangesModel changes
    readonly property DiffCardModel card: changes.card
    readonly property int jumpTick: changes.jumpTick
    property real keptY: 0

    onJumpTickChanged: scrollToCurrent()

    // The card waits for the window to draw the step's own rows before it
    // takes up the whole file.
    Window.onWindowChanged: body.card.drawnIn(body.Window.window)
    Component.onCompleted: body.card.drawnIn(body.Window.window)

    function report() {
        const height = Math.max(list.contentHeight, 1)
        const top = list.contentY - list.originY + list.topMargin
        const lower = Math.min(Math.max(top, 0) / height, 1)
        const upper = Math.max(Math.min(list.height / height + lower, 1), lower)
        body.changes.scrolled(lower, upper)
    }

    function scrollToCurrent() {
        const row = body.card.segments.rowOfBlock(body.changes.current)
        if (row < 0)
            return
        const from = list.contentY
        list.positionViewAtIndex(row, ListView.Beginning)
        const item = list.itemAtIndex(row)
        let target = list.contentY
        if (item)
            target = item.y + 0.2 * item.height - 0.2 * list.height
        const least = list.originY - list.topMargin
        const most = Math.max(least, list.originY + list.contentHeight + list.bottomMargin - list.height)
        target = Math.max(least, Math.min(target, most))
        list.contentY = from
        scroll.to = target
        scroll.restart()
    }

    Connections {
        target: body.card
        function onAboutToInstall(newKey: bool) { body.keptY = list.contentY }
        function onDocumentInstalled(newKey: bool) {
            if (newKey)
                list.positionViewAtBeginning()
            else
                list.contentY = body.keptY
        }
        function onLineRevealed(row: int) { list.positionViewAtIndex(row, ListView.Center) }
    }

    ListView {
        id: list
        objectName: "diffList"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: ruler.left
        anchors.rightMargin: 4
        clip: true
        reuseItems: true
        topMargin: 8
        bottomMargin: 8
        boundsBehavior: Flickable.StopAtBounds
        model: body.card.segments
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        onContentYChanged: body.report()
        onContentHeightChanged: body.report()
        onHeightChanged: body.report()

        delegate: SegmentRow {
            width: ListView.view.width
            changes: body.changes
            clock: entrances
        }

        MotionAnimation {
            id: scroll
            target: list
            property: "contentY"
            motion: Motion.spring(0.28, 0.85)
        }
    }

    // the first rows of a freshly shown list enter on this one clock
    CascadeClock { id: entrances }

    DiffMinimap {
        id: ruler
        objectName: "changeRuler"
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.top: parent.top
        anchors.topMargin: 8
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
        width: 12
        ticks: body.card.ticks
        current: body.changes.current
        viewport: body.card.viewport
        onJump: block => body.changes.jump(block)
    }
}
