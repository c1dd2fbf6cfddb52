import QtQuick
import QtQuick.Controls
import Varnel.Design

// A navigation button of the top bar: a symbol and its key caps on a small
// rounded plate; the help text is its tooltip.
PressButton {
    id: root

    property string symbol
    property var keys: []
    property string help

    pressScale: 0.95
    hoverEnabled: true
    leftPadding: 5
    rightPadding: 5
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: 22
    Accessible.role: Accessible.Button
    Accessible.name: root.help
    ToolTip.visible: hovered
    ToolTip.text: root.help
    ToolTip.delay: 600

    background: Rectangle {
        radius: 6
        color: Theme.hover
    }
    contentItem: Row {
        spacing: 4
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            symbol: root.symbol
            size: 10
            font.weight: Font.DemiBold
            color: Theme.text3
        }
        Keycap {
            anchors.verticalCenter: parent.verticalCenter
            keys: root.keys
            size: 9
        }
    }
}
