import QtQuick
import Varnel.Design
import Varnel.Screens

// The glyph of a merged task: a branch curving into the main line, both
// drawn together, and a dot popping where they join. It plays when it comes
// on screen and again for every new `key`.
Item {
    id: root

    property string key
    // The drawn fraction of both lines and the dot's scale.
    property real progress: 0
    property real dot: 0
    property bool shown: false

    implicitWidth: 30
    implicitHeight: 30
    Accessible.role: Accessible.Graphic
    Accessible.name: "Juntado"

    function play() {
        drawing.stop()
        if (Motion.reduceMotion) {
            progress = 1
            dot = 1
            return
        }
        progress = 0
        dot = 0
        drawing.start()
    }

    onKeyChanged: if (shown) play()
    Component.onCompleted: { shown = true; play() }

    MergeShape {
        objectName: "mergeMain"
        anchors.fill: parent
        side: MergeShape.Main
        trim: root.progress
        color: Theme.text2
        lineWidth: 2
    }
    MergeShape {
        objectName: "mergeBranch"
        anchors.fill: parent
        side: MergeShape.Branch
        trim: root.progress
        color: Theme.green
        lineWidth: 2
    }
    Rectangle {
        objectName: "mergeDot"
        // Centred on the join, 9 below the top.
        x: root.width / 2 - 3.5
        y: 9 - 3.5
        width: 7
        height: 7
        radius: 3.5
        color: Theme.green
        scale: root.dot
    }

    ParallelAnimation {
        id: drawing
        MotionAnimation {
            target: root; property: "progress"; from: 0; to: 1
            motion: Motion.easeInOut(0.55)
            honourReduceMotion: false
        }
        SequentialAnimation {
            PauseAnimation { duration: Motion.wait(500) }
            MotionAnimation {
                target: root; property: "dot"; from: 0; to: 1
                motion: Motion.spring(0.3, 0.45)
                honourReduceMotion: false
            }
        }
    }
}
