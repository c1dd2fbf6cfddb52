import QtQuick
import Varnel.Design
import Varnel.Screens

// The check of a finished task: a disc pops up and the check draws itself
// over it. It plays when it comes on screen and again for every new `key`.
Item {
    id: root

    property string key
    property color color: Theme.green
    // The disc's scale and the drawn fraction of the check.
    property real circle: 0
    property real stroke: 0

    implicitWidth: 22
    implicitHeight: 22
    Accessible.role: Accessible.Graphic
    Accessible.name: "Pronto"

    function play() {
        drawing.stop()
        if (Motion.reduceMotion) {
            circle = 1
            stroke = 1
            return
        }
        circle = 0.3
        stroke = 0
        drawing.start()
    }

    onKeyChanged: if (shown) play()
    property bool shown: false
    Component.onCompleted: { shown = true; play() }

    Rectangle {
        objectName: "checkDisc"
        anchors.fill: parent
        radius: width / 2
        color: root.color
        scale: root.circle
    }

    CheckShape {
        objectName: "checkStroke"
        anchors.fill: parent
        inset: 7
        trim: root.stroke
        color: Qt.rgba(0, 0, 0, 0.85)
        lineWidth: 2.4
    }

    ParallelAnimation {
        id: drawing
        MotionAnimation {
            target: root; property: "circle"; from: 0.3; to: 1
            motion: Motion.spring(0.32, 0.5)
            honourReduceMotion: false
        }
        SequentialAnimation {
            PauseAnimation { duration: Motion.wait(140) }
            MotionAnimation {
                target: root; property: "stroke"; from: 0; to: 1
                motion: Motion.easeOut(0.32)
                honourReduceMotion: false
            }
        }
    }
}
