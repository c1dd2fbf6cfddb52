import QtQuick
import QtQuick.Controls.Fusion as Fusion

// A menu-bar title lit only while its menu is open, it is pressed, or the
// pointer is on it. Qt 6.4's bar leaves a title "highlighted" when its
// menu closes under the pointer (Escape, or an item's keys used while the
// menu was open), so the title stayed lit after the pointer had left.
Fusion.MenuBarItem {
    id: control

    readonly property bool lit: control.down || control.hovered
                                || (control.menu !== null && control.menu.visible)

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
