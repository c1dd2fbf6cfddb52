import QtQuick
import Varnel.Design

// A line of secondary facts separated by middle dots; missing and empty
// parts are left out. Shortened in the middle when it does not fit.
Text {
    property var parts: []
    property real size: 11

    text: Facts.metaLine(parts || [])
    textFormat: Text.PlainText
    font.family: Theme.monoFamily
    font.pixelSize: size
    color: Theme.text4
    maximumLineCount: 1
    wrapMode: Text.NoWrap
    elide: Text.ElideMiddle
}
