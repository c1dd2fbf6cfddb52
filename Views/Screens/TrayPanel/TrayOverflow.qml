import QtQuick
import Varnel.Design

// The line under a capped module that sums up the rows left out.
Text {
    visible: text.length > 0
    width: parent ? parent.width : 0
    textFormat: Text.PlainText
    font.family: Theme.monoFamily
    font.pixelSize: 11
    color: Theme.text4
}
