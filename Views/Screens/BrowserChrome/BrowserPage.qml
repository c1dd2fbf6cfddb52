import QtQuick
import Varnel.Design
import Varnel.Screens

// A tab's page in the room its screen gives it: alone at the width of the
// tab's device, or beside its phone-size copy. `rounded` (the task pane)
// always shows a card; otherwise (the general browser) the page goes edge to
// edge unless a tablet or phone leaves room beside it. The tab's one page
// moves into this item's surface and leaves when the item goes.
Item {
    id: root

    property string tabId
    property string taskId
    property bool rounded: false
    // The colour around the page, for its rounded corners.
    property color backdrop: Theme.panel

    readonly property var curve: Motion.reduceMotion ? Motion.reduced : Motion.gentle
    readonly property bool pair: frame.sideBySide
    readonly property real pairHeight: height - 2 * frame.pairPadding
    readonly property string device: frame.device
    property bool easing: false
    property bool ready: false

    Component.onCompleted: ready = true
    onDeviceChanged: {
        if (!ready)
            return
        easing = true
        settle.restart()
    }

    Timer {
        id: settle
        interval: root.curve.duration + 50
        onTriggered: root.easing = false
    }

    BrowserPageModel {
        id: frame
        tabId: root.tabId
        taskId: root.taskId
        rounded: root.rounded
        availableWidth: root.width
    }

    // One surface in both layouts: the page never moves between two.
    BrowserSurface {
        id: surface
        objectName: "browserPageSurface"
        // The page itself, as a screen reader meets it.
        Accessible.role: Accessible.Pane
        Accessible.name: "Página do navegador"
        tabId: root.tabId
        taskId: root.taskId
        x: root.pair ? frame.pairPadding : (root.width - width) / 2
        y: root.pair ? frame.pairPadding : frame.verticalPadding
        width: root.pair ? Math.max(0, root.width - 2 * frame.pairPadding - frame.pairSpacing - frame.companionWidth)
                         : frame.pageWidth
        height: root.pair ? root.pairHeight : root.height - 2 * frame.verticalPadding

        // Only a change of device eases the width; a resized window does not.
        Behavior on width {
            enabled: root.easing && !root.pair
            NumberAnimation { duration: root.curve.duration; easing: root.curve.easing }
        }
    }
    PageCorners {
        objectName: "browserPageFrame"
        x: surface.x
        y: surface.y
        width: surface.width
        height: surface.height
        radius: root.pair ? 10 : frame.cornerRadius
        backdrop: root.backdrop
        visible: root.pair || frame.framed
    }

    // Made (with the tab's copy) only once the pair is first shown.
    CompanionPhonePage {
        objectName: "browserCompanion"
        x: root.width - frame.pairPadding - frame.companionWidth
        y: frame.pairPadding
        width: frame.companionWidth
        height: root.pairHeight
        active: root.pair
        visible: opacity > 0
        opacity: root.pair ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: root.curve.duration; easing: root.curve.easing } }
        tabId: root.tabId
        taskId: root.taskId
        backdrop: root.backdrop
    }
}
