import QtQuick
import QtQuick.Controls
import Varnel.Design

// A capsule chip of the appearance popover: filled with the text colour
// while on.
AbstractButton {
    id: chip
    property bool lit: false
    property bool compact: false
    checkable: false
    implicitHeight: compact ? 26 : 28
    implicitWidth: implicitContentWidth + (compact ? 18 : 22)
    Accessible.role: Accessible.RadioButton
    Accessible.name: text
    Accessible.checked: lit
    Accessible.checkable: true
    background: Rectangle {
        radius: height / 2
        color: chip.lit ? Theme.text : Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.08)
    }
    contentItem: Text {
        text: chip.text
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.family: Theme.fontFamily
        font.pixelSize: chip.compact ? 11 : 12
        font.weight: chip.lit ? Font.DemiBold : Font.Normal
        color: chip.lit ? Theme.panel : Theme.text2
    }

    FocusRing {
        objectName: "focusRing"
        anchors.fill: parent
        shapeRadius: (chip.background as Rectangle)?.radius ?? 0
        visible: chip.visualFocus
    }
}
