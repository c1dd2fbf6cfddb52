import QtQuick
import QtQuick.Controls
import Varnel.Design

// A one-line field of the project settings; its accessible name is its
// label, or its placeholder when it has none.
TextField {
    id: root

    property bool mono: false
    property string label: placeholderText
    signal edited(string value)

    height: 28
    leftPadding: 8
    rightPadding: 8
    font.family: mono ? Theme.monoFamily : Theme.fontFamily
    font.pixelSize: 12
    color: Theme.text
    placeholderTextColor: Theme.text4
    selectByMouse: true
    Accessible.name: root.label
    background: Rectangle {
        radius: 6
        color: Theme.well
        border.color: root.activeFocus ? Theme.accent : Theme.hairline
    }
    onTextEdited: root.edited(text)

    FocusRing {
        objectName: "focusRing"
        anchors.fill: parent
        shapeRadius: (root.background as Rectangle)?.radius ?? 0
        control: root
    }
}
