import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// A modal sheet over the window's content, centred, dimming what is behind.
// It is open while `shown` (bound to the store field that presents it) is
// true; closing it in any way (Escape, a button) must clear that field, in
// onClosed. Opening and closing go through open()/close() so the binding of
// `shown` stays in place for the next time.
Popup {
    id: root

    property bool shown: false
    onShownChanged: shown ? open() : close()
    Component.onCompleted: if (shown) open()

    // Centred over the main panel, where the content is (over the window
    // when it has none), unless that covers the main window's island (a
    // question waits there for its answer): then in the room below it,
    // drawn smaller when it is taller than that room. The popup keeps the
    // parent it is declared in (its handlers may name `parent`); the place
    // is worked out over the window's overlay and mapped into that parent.
    readonly property Item area: Overlay.overlay
    readonly property rect box: IslandPlace.sheetBox(Qt.size(area ? area.width : 0, area ? area.height : 0),
                                                     Qt.size(implicitWidth, implicitHeight),
                                                     IslandPlace.rect.width >= 0 && area ? IslandPlace.rectFor(area)
                                                                                         : Qt.rect(0, 0, 0, 0),
                                                     IslandPlace.panel.width >= 0 && area ? IslandPlace.panelFor(area)
                                                                                          : Qt.rect(0, 0, 0, 0))
    // The overlay's corner in the parent, taken as the sheet opens and when
    // the window changes size (the parent may sit deep in a layout that has
    // moved since it was made).
    property point origin: Qt.point(0, 0)
    function takeOrigin() {
        // Only once both are in the one window: before that there is no
        // place to map (and mapping would throw while the sheet is made).
        if (parent && area && parent.Window.window && parent.Window.window === area.Window.window)
            origin = parent.mapFromItem(area, 0, 0)
    }
    onAboutToShow: takeOrigin()
    readonly property size areaSize: area ? Qt.size(area.width, area.height) : Qt.size(0, 0)
    onAreaSizeChanged: takeOrigin()
    // Drawn smaller about its bottom edge, so that its full size still
    // lies within the window (a popup reaching past it would be cut short).
    x: origin.x + box.x + (box.width - implicitWidth) / 2
    y: origin.y + box.y + box.height - implicitHeight
    scale: implicitWidth > 0 ? box.width / implicitWidth : 1
    transformOrigin: Popup.Bottom
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    background: Rectangle {
        color: Theme.panel
        radius: 14
        border.color: Theme.hairline
    }
    Overlay.modal: SheetBackdrop {}
    // Nothing behind a sheet can be chosen from the menus' keys while it is
    // up: no other sheet opens over it.
    onVisibleChanged: Sheets.shown(root, visible)
    // The keyboard starts on a control of the sheet: the one its pane gave
    // the focus to, else the first in the order of Tab (a pane or the
    // sheet's frame holding the focus reads out as nothing). Checked as the
    // sheet opens and as the focus comes into it (the window may take the
    // keyboard only after the sheet opened).
    function takeFirstControl() {
        if (!root.opened || !root.activeFocus)
            return
        const focused = root.contentItem ? root.contentItem.Window.activeFocusItem : null
        if (!focused || focused.activeFocusOnTab)
            return
        const first = focused.nextItemInFocusChain(true)
        if (first && first.activeFocusOnTab)
            first.forceActiveFocus(Qt.OtherFocusReason)
    }
    // On the next turn: a pane may still be handing its focus on.
    readonly property Timer firstControlLater: Timer {
        interval: 0
        onTriggered: root.takeFirstControl()
    }
    onOpened: firstControlLater.restart()
    onActiveFocusChanged: firstControlLater.restart()
}
