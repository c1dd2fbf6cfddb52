import QtQuick
import QtQuick.Templates as T
import Varnel.Design

// A borderless button that is only its words.
T.AbstractButton {
    id: root

    hoverEnabled: true
    implicitWidth: implicitContentWidth
    implicitHeight: implicitContentHeight
    Accessible.role: Accessible.Button
    Accessible.name: text

    contentItem: Text {
        text: root.text
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 11
        color: root.hovered ? Theme.text2 : Theme.text3
    }

    FocusRing {
        objectName: "focusRing"
        anchors.fill: parent
        shapeRadius: (root.background as Rectangle)?.radius ?? 0
        visible: root.visualFocus
    }
}
