import QtQuick
import QtQuick.Controls
import Varnel.Design

// The editor's single-line field on a soft rounded well: monospaced for
// commands and folders, the system font for plain words (`mono` false).
TextField {
    id: root

    property bool mono: true
    signal edited(string value)

    height: 34
    leftPadding: 12
    rightPadding: 12
    font.family: mono ? Theme.monoFamily : Theme.fontFamily
    font.pixelSize: mono ? 12 : 13
    color: Theme.text
    placeholderTextColor: Theme.text4
    selectByMouse: true
    background: Rectangle {
        radius: 10
        color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.06)
    }
    onTextEdited: root.edited(text)

    FocusRing {
        objectName: "focusRing"
        anchors.fill: parent
        shapeRadius: (root.background as Rectangle)?.radius ?? 0
        control: root
    }
}
