import QtQuick
import Varnel.Design

// The shared empty state: a symbol in a faint disc, a title and a short
// explanation, centred in the space it is given, arriving with a small
// bounce each time it comes on screen.
Item {
    id: root

    property string symbol
    property string title
    property string message
    property bool appeared: false

    Accessible.role: Accessible.StaticText
    Accessible.name: title

    Column {
        anchors.centerIn: parent
        width: Math.min(root.width, 380)
        spacing: 10

        Item {
            width: parent.width
            height: 64 + 4
            Rectangle {
                id: disc
                width: 64
                height: 64
                radius: 32
                anchors.horizontalCenter: parent.horizontalCenter
                color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.04)
                scale: root.appeared ? 1 : 0.6
                Behavior on scale { MotionAnimation { motion: Motion.bouncy } }
                SymbolIcon {
                    anchors.centerIn: parent
                    symbol: root.symbol
                    size: 26
                    font.weight: Font.Light
                    color: Theme.text4
                }
            }
        }
        Text {
            objectName: "emptyHintTitle"
            width: parent.width
            text: root.title
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: Theme.text2
            horizontalAlignment: Text.AlignHCenter
            opacity: root.appeared ? 1 : 0
            Behavior on opacity { MotionAnimation { motion: Motion.bouncy } }
        }
        Text {
            objectName: "emptyHintMessage"
            width: parent.width
            text: root.message
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 13
            color: Theme.text4
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            opacity: root.appeared ? 1 : 0
            Behavior on opacity { MotionAnimation { motion: Motion.bouncy } }
        }
    }

    Component.onCompleted: appeared = true
}
