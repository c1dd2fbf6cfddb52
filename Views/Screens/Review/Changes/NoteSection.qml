import QtQuick
import Varnel.Design

// A labelled text of the empty-state note: plain text as written, shown
// whole and selectable.
Column {
    id: root

    property string label
    property string text
    property real size: 12
    property color textColor: Theme.text

    spacing: 5

    Text {
        text: root.label
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 11
        font.weight: Font.DemiBold
        color: Theme.text4
    }
    TextEdit {
        objectName: "noteText"
        width: root.width
        text: root.text
        textFormat: TextEdit.PlainText
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.Wrap
        font.family: Theme.fontFamily
        font.pixelSize: root.size
        color: root.textColor
        Accessible.role: Accessible.StaticText
        Accessible.name: root.label
    }
}
