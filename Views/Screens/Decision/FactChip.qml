import QtQuick
import Varnel.Design

// One fact of the expanded card (step, lines, branch, tokens) on a capsule.
Rectangle {
    id: root

    property string text
    property string symbol
    // Digits that change roll into place (the changed-lines count).
    property bool rolling: false

    implicitWidth: row.implicitWidth + 18
    implicitHeight: 24
    radius: height / 2
    color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.07)
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4

        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            symbol: root.symbol
            size: 11
            color: Theme.text3
        }
        MorphText {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.rolling
            text: root.rolling ? root.text : ""
            font: Qt.font({ family: Theme.fontFamily, pixelSize: 11 })
            color: Theme.text3
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            visible: !root.rolling
            text: root.text
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 11
            color: Theme.text3
            maximumLineCount: 1
        }
    }
}
