import QtQuick
import QtQuick.Templates as T
import Varnel.Design

// The small cross that takes a token or a chip away; the whole 14-point
// square takes the click, not only the glyph.
T.AbstractButton {
    id: root

    implicitWidth: 14
    implicitHeight: 14
    padding: 0
    Accessible.role: Accessible.Button
    Accessible.name: text

    contentItem: SymbolIcon {
        symbol: "xmark"
        size: 8
        font.weight: Font.Bold
        color: Theme.text4
    }
    background: Item {}

    FocusRing {
        objectName: "focusRing"
        anchors.fill: parent
        shapeRadius: (root.background as Rectangle)?.radius ?? 0
        visible: root.visualFocus
    }
}
