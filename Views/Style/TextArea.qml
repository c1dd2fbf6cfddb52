import QtQuick
import QtQuick.Controls.Fusion as Fusion

// Every multi-line field of the app, drawn as Fusion draws it. Tab and
// Shift+Tab leave the field for the next or the previous control, as they
// do from a one-line field: a request or a message has no use for a tab
// character, and someone on the keyboard alone must be able to get out. A
// field's own key handler still sees Tab first (to complete a suggestion).
Fusion.TextArea {
    id: control

    function leave(forward: bool) {
        const next = control.nextItemInFocusChain(forward)
        if (next && next !== control)
            next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
    }
    Keys.onTabPressed: control.leave(true)
    Keys.onBacktabPressed: control.leave(false)
}
