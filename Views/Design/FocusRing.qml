import QtQuick
import Varnel.Design

// The ring a control shows while it has the keyboard's focus: an accent
// outline just outside the shape it surrounds. Fill the shape and give its
// radius; the ring keeps a small gap around it.
//
// A control of the Controls module binds `visible` to its `visualFocus`. A
// text field or area names itself as `control` instead: the ring then shows
// while it has the focus from the keyboard (Tab, Shift+Tab, a shortcut),
// never after a click. The ring may surround a box the field sits in (a
// field inside a scrolling view would cut a ring of its own).
Rectangle {
    property real shapeRadius: 0
    // A TextField or TextArea (any item with `activeFocus` and `focusReason`).
    property var control: null

    anchors.margins: -3
    radius: shapeRadius + 3
    color: "transparent"
    border.width: 2
    border.color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.75)
    visible: control !== null && control.activeFocus
             && (control.focusReason === Qt.TabFocusReason || control.focusReason === Qt.BacktabFocusReason
                 || control.focusReason === Qt.ShortcutFocusReason)
}
