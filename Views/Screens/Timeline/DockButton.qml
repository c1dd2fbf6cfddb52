import QtQuick
import QtQuick.Controls
import Varnel.Design

// A capsule button of the step dock: a symbol with an optional title. The
// help is its tooltip and, without a title, its accessible name (and its
// description: why a disabled one cannot be pressed). A disabled button is
// drawn faint, ignores clicks and is passed by Tab. Tab reaches it; a click
// leaves the keyboard where it was (in the agent's terminal).
PressButton {
    id: root

    property string symbol
    property string title
    property string help

    pressScale: 0.94
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    height: 32
    leftPadding: root.title !== "" ? 11 : 9
    rightPadding: root.title !== "" ? 11 : 9
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    width: implicitWidth
    Accessible.role: Accessible.Button
    Accessible.name: root.title !== "" ? root.title : root.help
    Accessible.description: root.help

    background: Rectangle {
        radius: height / 2
        color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, root.hovered && root.enabled ? 0.12 : 0.05)
    }
    contentItem: Row {
        spacing: 5
        opacity: root.enabled ? 1 : 0.35
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            symbol: root.symbol
            size: 12
            font.weight: Font.DemiBold
            color: Theme.text
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.title !== ""
            text: root.title
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 12
            font.weight: Font.Medium
            color: Theme.text
        }
    }

    // The shared tooltip, made the first time one shows.
    ToolTip.visible: root.hovered && root.help !== ""
    ToolTip.text: root.help
    ToolTip.delay: 600
}
