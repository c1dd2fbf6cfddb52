import QtQuick
import Varnel.Design
import Varnel.Screens

// The shared empty state: a symbol in a faint disc, a title and a short
// explanation, centred in the space it is given, arriving with a small
// bounce each time it comes on screen.
Item {
    id: root

    property string symbol
    property string title
    property string message
    // Turns true when the hint comes on screen; a hint hidden and shown
    // again starts from false and arrives again.
    property bool appeared: false
    // The disc's scale: 0.6 before the arrival, 1 after.
    property real discScale: 0.6

    Accessible.role: Accessible.StaticText
    Accessible.name: title

    function arrive() {
        if (appeared)
            return
        appeared = true
        grow.restart()
        bounce.restart()
    }

    function leave() {
        grow.stop()
        bounce.stop()
        appeared = false
        discScale = 0.6
        glyph.scale = 1
    }

    onVisibleChanged: visible ? arrive() : leave()
    Component.onCompleted: if (visible) arrive()

    MotionAnimation {
        id: grow
        target: root
        property: "discScale"
        to: 1
        motion: Motion.bouncy
    }
    // The symbol's one bounce: a quick lift and a spring back.
    SequentialAnimation {
        id: bounce
        MotionAnimation {
            target: glyph
            property: "scale"
            to: 1.18
            motion: Motion.easeOut(0.12)
        }
        MotionAnimation {
            target: glyph
            property: "scale"
            to: 1
            motion: Motion.bouncy
        }
    }

    Column {
        anchors.centerIn: parent
        width: root.width
        spacing: 10

        Item {
            width: parent.width
            height: 64 + 4
            Rectangle {
                id: disc
                objectName: "emptyHintDisc"
                width: 64
                height: 64
                radius: 32
                anchors.horizontalCenter: parent.horizontalCenter
                color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.04)
                scale: root.discScale
            }
            SymbolIcon {
                id: glyph
                objectName: "emptyHintSymbol"
                anchors.centerIn: disc
                symbol: root.symbol
                size: 26
                font.weight: Font.Light
                color: Theme.text4
            }
        }
        Text {
            id: titleText
            objectName: "emptyHintTitle"
            width: parent.width
            text: root.title
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: Theme.text2
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            ArriveIn { target: titleText; index: 1; replay: true }
        }
        Text {
            id: messageText
            objectName: "emptyHintMessage"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, 380)
            text: root.message
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 13
            color: Theme.text4
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            ArriveIn { target: messageText; index: 2; replay: true }
        }
    }
}
