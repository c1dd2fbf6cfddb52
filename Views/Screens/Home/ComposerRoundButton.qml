import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// A round 32-point glass button with one symbol, optionally tinted; its
// help is its tooltip and its accessible name.
PressButton {
    id: root

    property string symbol
    property string help
    property color glyphColor: Theme.text2
    property color tint: "transparent"
    property bool bold: false

    pressScale: 0.92
    hoverEnabled: true
    implicitWidth: 32
    implicitHeight: 32
    padding: 0
    Accessible.role: Accessible.Button
    Accessible.name: help

    PlainToolTip { visible: root.hovered && root.help.length > 0; text: root.help }

    background: Rectangle {
        radius: width / 2
        color: root.tint.a > 0 ? root.tint
             : Qt.rgba(Theme.text.r, Theme.text.g, Theme.text.b, root.hovered && root.enabled ? 0.12 : 0.07)
        border.width: 1
        border.color: Theme.hairline
        Behavior on color { ColorAnimation { duration: Motion.reduceMotion ? 180 : 220 } }
    }
    contentItem: SymbolIcon {
        symbol: root.symbol
        size: 13
        font.weight: root.bold ? Font.Bold : Font.Medium
        color: root.glyphColor
    }
}
