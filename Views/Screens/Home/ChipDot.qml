import QtQuick
import Varnel.Design

// The small dot between chips.
Text {
    text: "·"
    font.family: Theme.fontFamily
    font.pixelSize: 12
    font.weight: Font.Bold
    color: Theme.text4
    opacity: 0.7
    Accessible.ignored: true
}
