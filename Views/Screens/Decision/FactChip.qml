import QtQuick
import Varnel.Design

// One fact of the expanded card (step, lines, branch, tokens) on a capsule.
Rectangle {
    id: root

    property string text
    property string symbol
    // Digits that change roll into place (the changed-lines count).
    property bool rolling: false
    // The widest it is drawn; a longer text is cut at its end.
    property real maximumWidth: Infinity

    implicitWidth: 9 + icon.implicitWidth + row.spacing + (rolling ? morph.implicitWidth : label.implicitWidth) + 9
    implicitHeight: 24
    width: Math.min(implicitWidth, maximumWidth)
    radius: height / 2
    color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.07)
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Row {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        x: 9
        width: root.width - 18
        spacing: 4

        SymbolIcon {
            id: icon
            anchors.verticalCenter: parent.verticalCenter
            symbol: root.symbol
            size: 11
            color: Theme.text3
        }
        MorphText {
            id: morph
            anchors.verticalCenter: parent.verticalCenter
            visible: root.rolling
            text: root.rolling ? root.text : ""
            font: Qt.font({ family: Theme.fontFamily, pixelSize: 11 })
            color: Theme.text3
        }
        Text {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            visible: !root.rolling
            width: Math.min(implicitWidth, row.width - icon.implicitWidth - row.spacing)
            elide: Text.ElideRight
            text: root.text
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 11
            color: Theme.text3
            maximumLineCount: 1
        }
    }
}
