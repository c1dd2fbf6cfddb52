import QtQuick
import Varnel.Design

// The round glass face of the composer's plus, microphone and send buttons:
// a symbol on a circle of glass, tinted when `tint` is set. Linux has no glass
// material: it is a translucent fill with a bright rim that lights up under
// the pointer and darkens while pressed when `interactive`. Only a label:
// the owner puts it in a button or menu and names it.
Item {
    id: root

    property string symbol
    property int weight: Font.Medium
    property color foreground: Theme.text
    property color tint: "transparent"
    property bool interactive: true
    property real size: 30
    // Set by the owner from its button.
    property bool hovered: false
    property bool pressed: false

    implicitWidth: size
    implicitHeight: size

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: root.tint.a > 0 ? root.tint
            : Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, Theme.dark ? 0.10 : 0.06)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, Theme.dark ? 0.12 : 0.5)
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.ink
            opacity: root.interactive && root.hovered ? (root.pressed ? 0.10 : 0.06) : 0
        }
    }
    SymbolIcon {
        anchors.centerIn: parent
        symbol: root.symbol
        size: 13
        font.weight: root.weight
        color: root.foreground
    }
}
