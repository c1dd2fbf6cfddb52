import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Fusion as Fusion

// A menu-bar title lit only while its menu is open, it is pressed, or the
// pointer is on it. Qt 6.4's bar leaves a title "highlighted" when its
// menu closes under the pointer (Escape, or an item's keys used while the
// menu was open), so the title stayed lit after the pointer had left.
//
// The same close left the bar believing a menu open: it then opened the
// next title's menu as the pointer passed over it and took the click on it
// as a click to close, so that click only lit the title. Such a close is
// handed back to the bar as a click on this title, which is how the bar
// closes a menu itself and puts its own state right.
Fusion.MenuBarItem {
    id: control

    readonly property bool lit: control.down || control.hovered
                                || (control.menu !== null && control.menu.visible)

    // True while the bar itself opens or closes this title's menu.
    property bool barTurning: false
    onTriggered: {
        control.barTurning = true
        turnEnds.restart()
    }
    Timer {
        id: turnEnds
        interval: 0
        onTriggered: control.barTurning = false
    }

    // A press on this title is the bar's to handle (it closes the open
    // menu): the menu itself closes only on presses elsewhere.
    Binding {
        target: control.menu
        when: control.menu !== null
        property: "closePolicy"
        value: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside | T.Popup.CloseOnPressOutsideParent
    }
    Connections {
        target: control.menu
        function onAboutToHide() {
            if (!control.barTurning && control.hovered && control.highlighted)
                settle.restart()
        }
    }
    // On the next turn, once the menu has closed.
    Timer {
        id: settle
        interval: 0
        onTriggered: {
            if (control.menu && !control.menu.visible && control.highlighted)
                control.triggered()
        }
    }

    contentItem: Text {
        text: control.text
        font: control.font
        color: control.lit ? control.palette.highlightedText : control.palette.text
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
    }

    background: Rectangle {
        implicitWidth: 20
        implicitHeight: 20
        color: control.palette.highlight
        visible: control.lit
    }
}
