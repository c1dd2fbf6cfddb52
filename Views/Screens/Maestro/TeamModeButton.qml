import QtQuick
import QtQuick.Controls
import Varnel.Design

// One button of the team section's switch: a symbol, its title as tooltip
// and accessible name, the selected fill while chosen.
PressButton {
    id: root

    property string symbol
    property string title
    property bool selected: false

    width: 26
    height: 20
    pressScale: 1
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.checkable: true
    Accessible.checked: selected
    ToolTip.visible: hovered
    ToolTip.text: title
    ToolTip.delay: 500

    background: Rectangle {
        radius: 5
        color: root.selected ? Theme.selected : "transparent"
    }
    contentItem: SymbolIcon {
        symbol: root.symbol
        size: 10.5
        font.weight: Font.Medium
        color: root.selected ? Theme.text : Theme.text4
    }
}
