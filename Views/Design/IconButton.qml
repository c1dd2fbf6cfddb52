import QtQuick
import QtQuick.Controls
import Varnel.Design

// The circular symbol button of toolbars: a symbol that lights up with a
// faint circle under the pointer; `help` is its tooltip and its name.
PressButton {
    id: root

    property string symbol
    property string help
    property real size: 28

    pressScale: 0.92
    implicitWidth: size
    implicitHeight: size
    hoverEnabled: true
    padding: 0
    Accessible.name: help
    ToolTip.visible: hovered && help.length > 0
    ToolTip.delay: 600
    ToolTip.text: help
    containmentMask: QtObject {
        function contains(point: point): bool {
            const r = root.width / 2
            const dx = point.x - r, dy = point.y - root.height / 2
            return dx * dx + dy * dy <= r * r
        }
    }

    background: Rectangle {
        radius: width / 2
        color: root.hovered ? Theme.hover : "transparent"
    }
    contentItem: SymbolIcon {
        symbol: root.symbol
        size: 13
        color: root.hovered ? Theme.text : Theme.text3
    }
}
