import QtQuick
import Varnel.Design

// A help line under a setting; text between backticks shows as code.
Text {
    width: parent ? parent.width : 0
    textFormat: Text.MarkdownText
    wrapMode: Text.Wrap
    font.family: Theme.fontFamily
    font.pixelSize: 11
    color: Theme.text4
}
