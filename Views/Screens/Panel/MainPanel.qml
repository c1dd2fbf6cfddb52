pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The large surface beside the sidebar: one screen at a time, chosen by
// PanelModel and swapped with the screen transition, on the panel that
// hangs from the island (its top edge dips around the island's bay) with
// its fill, shadow and outline; the notch glow along the bay, the toast
// stack in the bottom-trailing corner and the island's place on top.
Item {
    id: root

    readonly property PanelModel model: PanelModel {}

    // The notch follows the island in the notch's spring (or the reduced
    // ease); every shape below follows these two.
    property real notchWidth: model.notch.width
    property real notchHeight: model.notch.height
    Behavior on notchWidth { MotionAnimation { motion: Motion.notch } }
    Behavior on notchHeight { MotionAnimation { motion: Motion.notch } }
    readonly property size notch: Qt.size(notchWidth, notchHeight)
    readonly property size panelSize: Qt.size(width, height)

    // The screens fit their top bars around the island's width.
    Binding {
        target: Motion
        property: "islandWidth"
        value: root.notchWidth
    }

    // The panel's fill and its shadow.
    NotchedPanel {
        id: fill
        objectName: "panelFill"
        anchors.fill: parent
        anchors.margins: -fill.shadowMargin
        shadowMargin: 30
        notch: root.notch
        fillColor: Theme.panel
        shadowColor: Qt.rgba(0, 0, 0, 0.35)
        shadowRadius: 18
        shadowOffsetY: 6
    }

    // Where the scene graph has shader effects the screens are clipped to
    // the panel's shape (the software one clips to the rectangle).
    readonly property bool masked: GraphicsInfo.api !== GraphicsInfo.Software

    // What the screens are clipped to: the panel's shape drawn white, read
    // by the mask through effect sources.
    NotchedPanel {
        id: mask
        anchors.fill: parent
        notch: root.notch
        fillColor: "white"
        visible: root.masked
    }

    // The bands at the top and at the bottom that the shape's edge crosses:
    // the bay's depth with its roundings, and the corners, with a pixel for
    // the edges' smoothing.
    readonly property int topBand: !masked ? 0 : Math.min(Math.ceil(height), Math.ceil(
        Math.max(notchHeight + mask.notchRadius + mask.shoulderRadius, mask.cornerRadius) + 2))
    readonly property int bottomBand: !masked ? 0 : Math.max(0, Math.min(Math.ceil(height) - topBand,
                                                                         Math.ceil(mask.cornerRadius + 2)))

    // The content is drawn as it is between the bands the shape's edge
    // crosses, which the mask draws; in the software scene graph, clipped
    // to the rectangle.
    Item {
        id: surfaceClip
        anchors.fill: parent
        anchors.topMargin: root.topBand
        anchors.bottomMargin: root.bottomBand
        clip: true
        // A clipping item takes pointer events only inside itself: these
        // reach the content in the bands too, as when nothing clipped it.
        containmentMask: QtObject {
            function contains(point: point): bool {
                return root.masked || (point.x >= 0 && point.y >= 0 && point.x < surfaceClip.width
                                       && point.y < surfaceClip.height)
            }
        }
        Item {
            id: surface
            objectName: "panelSurface"
            y: -root.topBand
            width: root.width
            height: root.height

            // The wallpaper behind every screen.
            PanelBackground {
                anchors.fill: parent
                notch: root.notch
            }

            ScreenSwitcher {
                id: switcher
                anchors.fill: parent
            }
        }
    }
    // The content drawn clipped to the shape; the mask's file is loaded
    // only here, where it is used.
    Loader {
        anchors.fill: parent
        active: root.masked
        Component.onCompleted: setSource("PanelMaskBands.qml", {
            content: surface,
            shape: mask,
            topBand: Qt.binding(() => root.topBand),
            bottomBand: Qt.binding(() => root.bottomBand)
        })
    }

    // One screen, made for the record it shows: another task (or pair)
    // builds it anew, a tab change does not. A task's page made beforehand
    // (or kept from an earlier showing) comes in as `content`; any other
    // screen is made here.
    Component {
        id: screenPage
        Item {
            id: page
            property string screen
            property string key
            property string taskId
            property Item content: null
            objectName: "screen_" + screen
            Loader {
                id: made
                anchors.fill: parent
            }
            Component.onCompleted: {
                if (page.content) {
                    page.content.parent = page
                    page.content.anchors.fill = page
                    // Made out of sight, where it could not take the keys.
                    const shown = page.content
                    Qt.callLater(() => {
                        if (shown)
                            shown.focusTerminal()
                    })
                    return
                }
                if (page.screen === "task") {
                    made.setSource("qrc:/Varnel/Screens/Task/TaskPage.qml", { taskId: page.taskId })
                    return
                }
                if (page.screen === "maestro") {
                    made.setSource("qrc:/Varnel/Screens/Maestro/MaestroPage.qml", { taskId: page.taskId })
                    return
                }
                if (page.screen === "home") {
                    made.setSource("qrc:/Varnel/Screens/Home/HomeView.qml")
                    return
                }
                if (page.screen === "compare") {
                    // The pair's identity is "<first id>-<second id>".
                    made.setSource("qrc:/Varnel/Screens/Compare/CompareView.qml", {
                        taskA: page.key.slice(0, 36),
                        taskB: page.key.slice(37)
                    })
                    return
                }
                if (page.screen === "browser") {
                    made.setSource("qrc:/Varnel/Screens/GeneralBrowser/GeneralBrowserView.qml")
                    return
                }
                if (page.screen === "agents")
                    made.setSource("qrc:/Varnel/Screens/Agents/AgentsView.qml")
            }
            // Once in place the screen takes the keyboard, unless a sheet or a
            // control outside it has it (the sidebar's row that opened it): its own
            // first focus (the request field, the agent's terminal), else its
            // first control in the order of Tab. A pane, the switcher or
            // nothing holding the focus reads out as nothing.
            StackView.onActivated: keyboardLater.restart()
            Timer {
                id: keyboardLater
                interval: 0
                onTriggered: page.takeKeyboard()
            }
            function takeKeyboard() {
                const focused = page.Window.activeFocusItem
                // A sheet in front keeps the keyboard.
                if (!page.visible || Sheets.up || (focused && focused.activeFocusOnTab && focused.visible))
                    return
                // The home and task screens say where their keyboard goes.
                const home = made.item as HomeView
                if (home && home.takeFirstFocus())
                    return
                const task = (page.content ? page.content : made.item) as TaskPage
                if (task && task.takeFirstFocus())
                    return
                const first = page.nextItemInFocusChain(true)
                let inside = false
                for (let up = first; up && !inside; up = up.parent)
                    inside = up === page
                if (inside && first.activeFocusOnTab)
                    first.forceActiveFocus(Qt.OtherFocusReason)
            }
            // The screen goes as soon as its exit is over: the switcher drops
            // the places it left only once no change of screen is running,
            // and under quick switching that is seldom, while every screen
            // left behind kept following the store.
            StackView.onDeactivated: {
                made.active = false
                page.release()
            }
            // The page was made apart from this one: a task's page is kept
            // out of sight for a later showing, and goes with this one when
            // it is torn down.
            Component.onDestruction: {
                if (page.content) {
                    page.content.destroy()
                    page.content = null
                }
            }
            function release() {
                if (page.content) {
                    root.keepPage(page.taskId, page.content)
                    page.content = null
                }
            }
        }
    }

    // Another task's page is made a little per frame while the screen shown
    // stays in place and keeps drawing; it goes up once it is complete.
    // Only the newest request counts, and one page is made at a time: a
    // request that comes while a page is being made waits for it, and a
    // page finished for a selection that has since moved on is dropped
    // before the newest one is begun. Pages begun side by side would share
    // the frames' making time oldest first, so under quick switching they
    // piled up unfinished, each holding all it had made so far.
    Component {
        id: taskPage
        TaskPage {}
    }
    Item {
        id: staging
        objectName: "pageStaging"
        anchors.fill: parent
        visible: false
    }
    // The page being made, and the newest request for a task's page made
    // while it was (none when the newest request was for another screen).
    property var pendingPage: null
    property var wantedPage: null
    property int requests: 0

    // The pages of the tasks shown last, kept out of sight while another
    // screen is up, most recent first: going back to one of them puts the
    // page as it was back up at once (it followed its task all along)
    // instead of making it anew, which takes the GUI thread longer than a
    // frame. A few only, since each one keeps following the store.
    readonly property int keptPageLimit: 4
    property var keptPages: []

    function keepPage(taskId, content) {
        content.kept = true
        content.visible = false
        content.anchors.fill = undefined
        content.parent = staging
        const kept = root.keptPages.filter(entry => {
            if (entry.taskId !== taskId)
                return true
            // A page made anew while the old one was leaving: the newer stays.
            entry.page.destroy()
            return false
        })
        kept.unshift({ taskId: taskId, page: content })
        while (kept.length > root.keptPageLimit)
            kept.pop().page.destroy()
        root.keptPages = kept
    }

    // The kept page of this task, taken out of the kept ones; null if none.
    function takeKeptPage(taskId) {
        const index = root.keptPages.findIndex(entry => entry.taskId === taskId)
        if (index < 0)
            return null
        const kept = root.keptPages.slice()
        const page = kept.splice(index, 1)[0].page
        root.keptPages = kept
        page.kept = false
        page.visible = true
        return page
    }

    function showScreen() {
        const properties = {
            screen: model.screen,
            key: model.screenKey,
            taskId: model.taskId
        }
        root.requests += 1
        root.wantedPage = null
        // Nothing shown yet (the window opening): the first screen at once.
        if (properties.screen !== "task" || switcher.depth === 0) {
            switcher.show(screenPage, properties)
            return
        }
        // A page kept from before goes up at once; one being made for
        // another selection meanwhile is dropped when it is done.
        const kept = root.takeKeptPage(properties.taskId)
        if (kept) {
            properties.content = kept
            switcher.show(screenPage, properties)
            return
        }
        if (root.pendingPage) {
            root.wantedPage = properties
            return
        }
        root.makePage(properties)
    }

    function makePage(properties) {
        const request = root.requests
        const incubator = taskPage.incubateObject(staging, {
            taskId: properties.taskId,
            // Laid out at the size it will be shown at.
            width: staging.width,
            height: staging.height
        }, Qt.Asynchronous)
        if (!incubator) {
            switcher.show(screenPage, properties)
            return
        }
        root.pendingPage = incubator
        const place = status => {
            if (status === Component.Loading || status === Component.Null)
                return
            root.pendingPage = null
            const current = request === root.requests
            if (status === Component.Ready && !current)
                incubator.object.destroy()
            if (!current) {
                // The newest request, if it was for a task's page, is begun now.
                const next = root.wantedPage
                root.wantedPage = null
                if (next)
                    root.makePage(next)
                return
            }
            if (status !== Component.Ready) {
                // The page could not be made that way: made in place, where
                // its errors are reported as for any other screen.
                switcher.show(screenPage, properties)
                return
            }
            properties.content = incubator.object
            switcher.show(screenPage, properties)
        }
        if (incubator.status === Component.Loading)
            incubator.onStatusChanged = place
        else
            place(incubator.status)
    }
    Connections {
        target: root.model
        function onScreenChanged() { root.showScreen() }
    }
    Component.onCompleted: showScreen()

    // The panel's outline.
    NotchedPanel {
        objectName: "panelOutline"
        // Only its edge shows: a terminal drawn in a pane of its own may lie
        // over the inside.
        readonly property bool outlineOnly: true
        anchors.fill: parent
        notch: root.notch
        fillColor: "transparent"
        strokeColor: Theme.hairline
        strokeWidth: 1
    }

    // The toasts, bottom-trailing, above the task's bars.
    Item {
        objectName: "toastSlot"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: 18
        anchors.bottomMargin: root.model.toastInset
        width: toasts.width
        height: toasts.height
        ToastStack {
            id: toasts
            anchors.right: parent.right
            anchors.bottom: parent.bottom
        }
    }

    // The glow along the bay's edge, in a frame around the notch.
    NotchGlowLayer {
        id: glow
        objectName: "notchGlow"
        readonly property size frame: root.model.glowFrame(root.notch, root.panelSize)
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        width: frame.width
        height: frame.height
        outline: root.model.glowOutline(frame, root.notch, root.panelSize)
        mode: root.model.glowMode
        color: root.model.glowColor.length > 0 ? Theme.tokenFor(root.model.glowColor, Theme.dark) : Theme.text3
        doneId: root.model.glowFlashId
    }

    // The island's place in the bay; the island reports its size here and
    // the notch follows it.
    Item {
        id: islandSlot
        objectName: "islandSlot"
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        width: root.notchWidth
        height: root.notchHeight
        // The size of the item placed here (its own, not the slot's
        // children's extent, which the notch it sets would feed back into).
        readonly property Item placed: children.length > 0 ? children[0] : null
        readonly property size island: placed ? Qt.size(placed.width, placed.height) : Qt.size(0, 0)
        onIslandChanged: {
            if (children.length > 0)
                root.model.islandResized(island.width, island.height)
        }
        Island {
            id: island
            x: (islandSlot.width - width) / 2
            // Screens keep clear of it (the Maestro screen's gap).
            ChoreoAnchor { target: island; name: "island" }
        }
    }

    // Sheets keep clear of the island too, centred on the panel: their
    // places in the window follow the island's size and the panel's own
    // place and size.
    readonly property var islandProbe: [island.x, island.width, island.height, islandSlot.x, root.x, root.y, root.width,
                                        root.height]
    onIslandProbeChanged: IslandPlace.follow(island, root)
}
