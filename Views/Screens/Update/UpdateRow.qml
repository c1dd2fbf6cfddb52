import QtQuick
import Varnel.Design

// A label and its value in the update sheet's box.
Row {
    id: row

    property string label
    property string value

    width: parent ? parent.width : 0
    spacing: 10
    Text {
        width: 90
        text: row.label
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 12
        color: Theme.text4
    }
    TextEdit {
        width: row.width - 100
        text: row.value
        textFormat: TextEdit.PlainText
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.Wrap
        font.family: Theme.monoFamily
        font.pixelSize: 12
        color: Theme.text2
        Accessible.name: row.label
    }
}
