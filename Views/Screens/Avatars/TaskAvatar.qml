import QtQuick
import Varnel.Design
import Varnel.Screens

// A task's avatar: its agent's picture with the task's mood and latest
// moment, and (with `badge`, never for a Maestro) its status dot at the
// bottom right.
Item {
    id: root

    property string taskId
    property real size: 28
    property bool badge: true
    property bool live: Motion.live && !Motion.reduceMotion
    // See AgentAvatar; never with the badge, which lies over the avatar.
    property bool ownWindow: false

    readonly property alias avatar: avatar

    implicitWidth: size
    implicitHeight: size
    width: size
    height: size
    Accessible.ignored: true

    TaskAvatarFacts {
        id: facts
        taskId: root.taskId
    }

    AgentAvatar {
        id: avatar
        anchors.centerIn: parent
        size: root.size
        profileId: facts.profileId
        agent: facts.agent
        maestro: facts.maestro
        version: facts.version
        mood: facts.mood
        momentId: facts.momentId
        momentKind: facts.momentKind
        momentDate: facts.momentDate
        live: root.live
        ownWindow: root.ownWindow && !root.badge
    }

    Rectangle {
        readonly property real dot: AvatarRules.statusDotSize(root.size)
        visible: root.badge && !facts.maestro
        width: dot + 3
        height: width
        radius: width / 2
        color: "black"
        x: root.size - width + 2
        y: root.size - height + 2
        StatusDot {
            anchors.centerIn: parent
            status: facts.status
            size: parent.dot
        }
    }
}
