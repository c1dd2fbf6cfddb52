import QtQuick
import Varnel.Design

// The picture of a task or its agent in the tray panel's rows: the agent's
// mark with the task's status dot. One place, so a richer task picture
// replaces it in one line.
Item {
    id: root

    property string agent: "claude"
    property string status: "idle"
    property real size: 22

    width: size
    height: size
    Accessible.ignored: true

    AgentGlyph {
        anchors.centerIn: parent
        agent: root.agent
        size: root.size * 0.72
    }
    StatusDot {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        status: root.status
        size: 7
    }
}
