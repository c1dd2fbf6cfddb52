import QtQuick
import Varnel.Design

// One page's icon in the tour: its symbol on a disc of its tint. It enters
// with a fade and a scale from 0.8 on the page-change curve while its symbol
// bounces once, and leaves the same way backwards, then goes away. Under
// reduce motion it only fades, on the reduced curve, and does not bounce.
Rectangle {
    id: disc

    required property int page
    required property string symbol
    required property string tintName
    required property bool reduce

    readonly property var curve: reduce ? Motion.reduced : Motion.bouncy
    readonly property var spring: Motion.bouncy
    readonly property real smallScale: reduce ? 1 : 0.8
    readonly property color tint: Theme.tokenFor(tintName, Theme.dark)
    readonly property bool animating: entering.running || bounce.running || leaving.running

    objectName: "tourIcon"
    anchors.centerIn: parent
    width: 96
    height: 96
    radius: 48
    color: Qt.rgba(tint.r, tint.g, tint.b, 0.14)

    function enter() {
        entering.start()
        if (!reduce)
            bounce.start()
    }
    function leave(animated: bool) {
        entering.stop()
        bounce.stop()
        if (animated)
            leaving.start()
        else
            disc.destroy()
    }

    SymbolIcon {
        id: glyph
        anchors.centerIn: parent
        symbol: disc.symbol
        size: 38
        font.weight: Font.Medium
        color: disc.tint
    }

    ParallelAnimation {
        id: entering
        objectName: "tourIconEnter"
        NumberAnimation {
            target: disc; property: "opacity"; from: 0; to: 1
            duration: disc.curve.duration; easing: disc.curve.easing
        }
        NumberAnimation {
            target: disc; property: "scale"; from: disc.smallScale; to: 1
            duration: disc.curve.duration; easing: disc.curve.easing
        }
    }
    // The symbol's bounce: a quick rise, then a spring back to rest.
    SequentialAnimation {
        id: bounce
        objectName: "tourIconBounce"
        NumberAnimation {
            target: glyph; property: "scale"; from: 1; to: 1.2
            duration: 110; easing.type: Easing.OutQuad
        }
        NumberAnimation {
            target: glyph; property: "scale"; to: 1
            duration: disc.spring.duration; easing: disc.spring.easing
        }
    }
    ParallelAnimation {
        id: leaving
        objectName: "tourIconLeave"
        NumberAnimation {
            target: disc; property: "opacity"; to: 0
            duration: disc.curve.duration; easing: disc.curve.easing
        }
        NumberAnimation {
            target: disc; property: "scale"; to: disc.smallScale
            duration: disc.curve.duration; easing: disc.curve.easing
        }
        onFinished: disc.destroy()
    }
}
