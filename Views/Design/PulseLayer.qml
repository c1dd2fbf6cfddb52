import QtQuick
import Varnel.Design

// A disc of diameter `size`, centred, that grows to 2.6 times its size while
// fading out, again and again, while `live`; hidden otherwise. The loop runs
// on the render thread.
Item {
    id: root

    property color color: Theme.blue
    property real size: 8
    property bool live: Motion.live && !Motion.reduceMotion

    Rectangle {
        id: disc
        anchors.centerIn: parent
        width: root.size
        height: root.size
        radius: root.size / 2
        color: Qt.rgba(root.color.r, root.color.g, root.color.b, 0.45)
        visible: root.live
    }

    ParallelAnimation {
        running: root.live && root.visible
        loops: Animation.Infinite
        ScaleAnimator { target: disc; from: 1; to: 2.6; duration: 1400; easing.type: Easing.OutQuad }
        OpacityAnimator { target: disc; from: 1; to: 0; duration: 1400; easing.type: Easing.OutQuad }
    }
}
