pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Varnel.Design
import Varnel.Screens

// The lines between the Maestro and its subagents, beneath a team
// picture's nodes: one straight line per subagent in its status colour
// (running lines crawl, waiting ones breathe), and a glowing dot that flies
// along a line whenever a message passes. Clicks fall through.
Item {
    id: root

    required property OrchestraLinesModel lines

    enabled: false

    function statusColor(status: string): color {
        return status === "running" ? Theme.blue
            : status === "waiting" ? Theme.amber
            : status === "review" ? Theme.green : Theme.text4
    }

    Repeater {
        model: root.lines
        delegate: Shape {
            id: line

            required property real x1
            required property real y1
            required property real x2
            required property real y2
            required property string status
            required property real strokeAlpha
            required property real lineWidth
            required property bool dashed
            required property string motion
            required property bool grow

            readonly property color tint: root.statusColor(status)
            // How much of the line is drawn: grows from 0 to 1 once.
            property real reach: 1
            // The dash pattern's phase, in points; one period is 8.
            property real phase

            anchors.fill: parent
            z: line.index
            required property int index
            antialiasing: true

            onMotionChanged: if (motion !== "pulse") opacity = 1
            Component.onCompleted: if (grow) growIn.start()

            ShapePath {
                fillColor: "transparent"
                strokeColor: Qt.rgba(line.tint.r, line.tint.g, line.tint.b, line.strokeAlpha)
                strokeWidth: line.lineWidth
                capStyle: ShapePath.RoundCap
                strokeStyle: line.dashed ? ShapePath.DashLine : ShapePath.SolidLine
                // Qt counts dashes in stroke widths.
                dashPattern: [3 / line.lineWidth, 5 / line.lineWidth]
                dashOffset: line.phase / line.lineWidth
                startX: line.x1
                startY: line.y1
                PathLine {
                    x: line.x1 + (line.x2 - line.x1) * line.reach
                    y: line.y1 + (line.y2 - line.y1) * line.reach
                }
            }

            NumberAnimation {
                id: growIn
                target: line
                property: "reach"
                from: 0
                to: 1
                duration: 500
                easing.type: Easing.OutQuad
            }
            // The dashes crawl from the Maestro's end towards the subagent;
            // a hidden picture's lines stand still (a running loop keeps the
            // window's render loop ticking, drawn or not).
            NumberAnimation {
                target: line
                property: "phase"
                running: line.motion === "flow" && line.visible
                from: 8
                to: 0
                duration: 450
                loops: Animation.Infinite
            }
            SequentialAnimation on opacity {
                running: line.motion === "pulse" && line.visible
                loops: Animation.Infinite
                NumberAnimation { from: 0.35; to: 1; duration: 800 }
                NumberAnimation { from: 1; to: 0.35; duration: 800 }
            }
        }
    }

    Component {
        id: dotComponent
        OrchestraDot {}
    }

    Connections {
        target: root.lines
        function onDot(lineId: string, from: point, to: point, status: string, delayMs: int) {
            dotComponent.createObject(root, {
                from: from, to: to, tint: root.statusColor(status), delay: delayMs
            });
        }
    }
}
