import QtQuick
import QtQuick.Shapes
import Varnel.Design
import Varnel.Screens

// One plan account in the collapsed rail: an arc of its worst window around
// its agent's mark. Resting the pointer opens its detail card beside it; a
// click opens the agents screen.
PressButton {
    id: root

    required property int index
    required property string name
    required property string kind
    required property string plan
    required property string spokenLabel
    required property real ringFraction
    required property int ringTone
    required property bool hasReading
    required property string hint
    required property usagePace shortPace
    required property bool hasShortPace
    required property usagePace weekPace
    required property bool hasWeekPace
    required property bool showBars
    required property usageInfo info
    required property string updatedText

    property bool hovering: false
    property bool showing: false

    signal activated(int row)

    objectName: "usageRing"
    pressScale: 0.94
    hoverEnabled: true
    padding: 0
    implicitWidth: 32
    implicitHeight: 32
    Accessible.role: Accessible.Button
    Accessible.name: spokenLabel
    onClicked: activated(index)

    // A circular hit shape.
    containmentMask: QtObject {
        function contains(point: point): bool {
            const dx = point.x - root.width / 2
            const dy = point.y - root.height / 2
            return dx * dx + dy * dy <= (root.width / 2) * (root.width / 2)
        }
    }

    onHoveredChanged: {
        hovering = hovered
        if (!hovered) {
            showing = false
            delay.stop()
        } else {
            delay.restart()
        }
    }
    Timer {
        id: delay
        interval: 250
        onTriggered: if (root.hovering) root.showing = true
    }
    onShowingChanged: showing ? card.open() : card.close()

    contentItem: Item {
        Accessible.ignored: true
        Shape {
            anchors.fill: parent
            antialiasing: true
            ShapePath {
                strokeWidth: 3
                strokeColor: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.08)
                fillColor: "transparent"
                capStyle: ShapePath.FlatCap
                PathAngleArc { centerX: 16; centerY: 16; radiusX: 14.5; radiusY: 14.5; startAngle: 0; sweepAngle: 360 }
            }
        }
        Shape {
            objectName: "ringArc"
            anchors.fill: parent
            antialiasing: true
            visible: root.hasReading && root.ringFraction > 0
            ShapePath {
                strokeWidth: 3
                strokeColor: root.ringTone === 2 ? Theme.delText : root.ringTone === 1 ? Theme.amber : Theme.green
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                // From the top, clockwise.
                PathAngleArc {
                    centerX: 16; centerY: 16; radiusX: 14.5; radiusY: 14.5
                    startAngle: -90
                    sweepAngle: 360 * Math.max(0, root.ringFraction)
                }
            }
        }
        AgentGlyph {
            anchors.centerIn: parent
            agent: root.kind
            size: 11
            Accessible.ignored: true
        }
    }

    UsageCard {
        id: card
        objectName: "usageRingCard"
        anchorItem: root
        side: "trailing"
        onClosed: root.showing = false
        contentItem: UsagePopover {
            name: root.name
            kind: root.kind
            plan: root.plan
            hasReading: root.hasReading
            hint: root.hint
            shortPace: root.shortPace
            hasShortPace: root.hasShortPace
            weekPace: root.weekPace
            hasWeekPace: root.hasWeekPace
            showBars: root.showBars
            info: root.info
            updatedText: root.updatedText
        }
    }
}
