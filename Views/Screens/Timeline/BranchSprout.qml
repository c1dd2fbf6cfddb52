import QtQuick
import QtQuick.Shapes
import Varnel.Design

// The small blue branch beside a step other tasks were forked from: one
// curve from the bottom-left corner, nearly straight up, bending right into
// the top-right corner. A fork just made draws it in from its foot.
Item {
    id: root

    property bool grow: false
    // The drawn share of the curve's length, 0 to 1.
    property real progress: 1

    Accessible.ignored: true

    // Told on coming on screen that its fork is fresh: the branch draws
    // itself in.
    onGrowChanged: {
        if (root.grow && !Motion.reduceMotion) {
            root.progress = 0;
            sprout.restart();
        }
    }

    SequentialAnimation {
        id: sprout
        PauseAnimation { duration: 150 }
        NumberAnimation {
            target: root
            property: "progress"
            to: 1
            duration: 600 * Motion.slow
            easing.type: Easing.OutCubic
        }
    }

    Shape {
        anchors.fill: parent
        ShapePath {
            strokeColor: Theme.blue
            strokeWidth: 1.6
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            // The trim by length: a dash as long as the drawn share, then a
            // gap longer than the whole curve (dashes count in line widths).
            strokeStyle: root.progress >= 1 ? ShapePath.SolidLine : ShapePath.DashLine
            dashPattern: [Math.max(0.001, root.progress * 20 / 1.6), 40]
            startX: 0
            startY: root.height
            PathCubic {
                x: root.width
                y: 0
                control1X: root.width * 0.1
                control1Y: root.height / 2
                control2X: root.width / 2
                control2Y: 0
            }
        }
    }
}
