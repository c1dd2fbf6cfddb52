import QtQuick
import QtQuick.Templates as T
import Varnel.Design

// A button whose content shrinks to `pressScale` while pressed, on a quick
// spring, and springs back when released. While the keyboard brought the
// focus to it, it wears the focus ring around its shape: `focusRadius` is
// that shape's corner radius (its background's, when that is a Rectangle).
T.AbstractButton {
    id: root

    property real pressScale: 0.96
    property real focusRadius: (root.background as Rectangle)?.radius ?? 0
    // How far inside its edge the ring is drawn: a row that fills a list
    // whose edges cut what lies outside draws it inside itself.
    property real focusInset: 0

    scale: pressed ? pressScale : 1

    // The only control its sheet offers keeps the focus when Tab is
    // pressed, as the order of Tab comes round to it: taken again from the
    // keyboard, it shows the ring.
    function tabOnto(event: KeyEvent, forward: bool) {
        if (root.nextItemInFocusChain(forward) !== root) {
            event.accepted = false
            return
        }
        root.focus = false
        root.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
    }
    Keys.onTabPressed: event => root.tabOnto(event, true)
    Keys.onBacktabPressed: event => root.tabOnto(event, false)
    Behavior on scale { MotionAnimation { motion: Motion.spring(0.12, 0.85) } }

    FocusRing {
        objectName: "focusRing"
        anchors.fill: parent
        anchors.margins: root.focusInset - 3
        shapeRadius: Math.max(0, root.focusRadius - root.focusInset)
        visible: root.visualFocus
    }
}
