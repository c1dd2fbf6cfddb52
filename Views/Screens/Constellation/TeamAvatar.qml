import QtQuick
import Varnel.Design

// A team member's avatar in the team pictures: a disc with its agent's
// mark, the Maestro's tinted, and (with `badge`) a dot for its status at
// the bottom-trailing edge.
Item {
    id: root

    property string agent: "claude"
    property string status: "idle"
    property real size: 30
    property bool badge: false
    property bool maestro: false

    implicitWidth: size
    implicitHeight: size

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: root.maestro ? Qt.rgba(Theme.coral.r, Theme.coral.g, Theme.coral.b, 0.22) : Theme.raised
        border.width: 1
        border.color: Theme.hairline

        AgentGlyph {
            anchors.centerIn: parent
            agent: root.agent !== "" ? root.agent : "claude"
            size: root.size * 0.48
        }
    }
    Rectangle {
        id: badgeDisc
        visible: root.badge
        readonly property real side: Math.max(6, root.size * 0.26) + 2
        width: side
        height: side
        radius: side / 2
        x: root.size - side + 1
        y: root.size - side + 1
        color: Theme.raised

        StatusDot {
            anchors.centerIn: parent
            status: root.status
            size: badgeDisc.side - 2
        }
    }
}
