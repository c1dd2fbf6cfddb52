import QtQuick
import Varnel.Design
import Varnel.Screens

// A token readout ("↓12k"): the arrow and dot-matrix digits when the dot
// digits are on and the dot font has every character, else the plain text
// in the monospaced font. The caller gives the colour.
Item {
    id: root

    property string text: ""
    property color color: Theme.text4
    readonly property string digits: IslandFormat.tokenDigits(root.text)
    readonly property bool dotted: IslandSettings.dotDigits && Facts.dotSupports(root.digits)

    implicitWidth: dotted ? dotRow.implicitWidth : plain.implicitWidth
    implicitHeight: dotted ? dotRow.implicitHeight : plain.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: root.text

    Row {
        id: dotRow
        objectName: "tokensDots"
        visible: root.dotted
        spacing: 2
        anchors.verticalCenter: parent.verticalCenter
        Text {
            visible: IslandFormat.tokenArrow(root.text)
            anchors.verticalCenter: parent.verticalCenter
            text: "\u2193"
            font.family: Theme.fontFamily
            font.pixelSize: 11
            font.weight: Font.Medium
            color: root.color
            Accessible.ignored: true
        }
        DotDigits {
            anchors.verticalCenter: parent.verticalCenter
            text: root.digits
            dot: 1.3
            color: root.color
            Accessible.ignored: true
        }
    }
    Text {
        id: plain
        objectName: "tokensText"
        visible: !root.dotted
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        textFormat: Text.PlainText
        font.family: Theme.monoFamily
        font.pixelSize: 11
        color: root.color
        Accessible.ignored: true
    }
}
