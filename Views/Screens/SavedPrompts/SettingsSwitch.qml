import QtQuick
import QtQuick.Controls
import Varnel.Design

// A small switch with its text beside it, the text its accessible name.
Switch {
    id: root

    font.family: Theme.fontFamily
    font.pixelSize: 12
    padding: 0
    Accessible.name: root.text
    contentItem: Text {
        leftPadding: root.indicator.width + 6
        text: root.text
        textFormat: Text.PlainText
        font: root.font
        color: Theme.text
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
    }
}
