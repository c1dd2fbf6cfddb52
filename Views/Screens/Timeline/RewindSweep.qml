import QtQuick
import Varnel.Design

// The amber comet of a rewind: a head that runs along the row of marks from
// the step the task was at to the step it goes back to, with a trail that
// fades towards where it started. The dock drives `progress`; at 1 the
// whole sweep has faded out.
Item {
    id: root

    // Centres of the starting and the target mark, in the pill.
    property real startX: 0
    property real endX: 0
    property real progress: 0

    height: 48
    enabled: false
    Accessible.ignored: true
    opacity: root.progress >= 1 ? 0 : 1

    readonly property real headX: root.startX + (root.endX - root.startX) * root.progress

    Rectangle {
        objectName: "sweepTrail"
        x: root.headX
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, root.startX - root.headX)
        height: 3
        radius: 1.5
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Qt.rgba(Theme.amber.r, Theme.amber.g, Theme.amber.b, 0.7) }
            GradientStop { position: 1; color: Qt.rgba(Theme.amber.r, Theme.amber.g, Theme.amber.b, 0) }
        }
    }
    Rectangle {
        // The glow under the head.
        x: root.headX - 8
        anchors.verticalCenter: parent.verticalCenter
        width: 16
        height: 16
        radius: 8
        color: Qt.rgba(Theme.amber.r, Theme.amber.g, Theme.amber.b, 0.35)
    }
    Rectangle {
        objectName: "sweepHead"
        x: root.headX - 5
        anchors.verticalCenter: parent.verticalCenter
        width: 10
        height: 10
        radius: 5
        color: Theme.amber
    }
}
