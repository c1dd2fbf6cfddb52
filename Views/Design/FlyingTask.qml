import QtQuick
import Varnel.Design

// The copy of a task's avatar and title that glides from its sidebar row to
// the top bar's mark and title, then clears its flight.
Item {
    id: root

    property var flight: ({})
    property point origin: Qt.point(0, 0)
    property Component avatar: null

    readonly property var task: flight.task || ({})
    readonly property rect avatarFrom: toLayer(flight.avatar)
    readonly property rect titleFrom: toLayer(flight.title)
    property rect avatarTo: avatarFrom
    property rect titleTo: titleFrom
    property bool moving: false
    property real progress: 0

    function toLayer(r) {
        if (!r)
            return Qt.rect(0, 0, 0, 0)
        return Qt.rect(r.x - origin.x, r.y - origin.y, r.width, r.height)
    }
    function lerp(a, b) { return a + (b - a) * progress }

    anchors.fill: parent

    // The avatar: drawn at the row's size, scaled to the destination's width.
    Loader {
        id: avatarView
        readonly property real baseSize: root.flight.avatar ? root.flight.avatar.width : 0
        readonly property real cx: root.lerp(root.avatarFrom.x + root.avatarFrom.width / 2,
                                             root.avatarTo.x + root.avatarTo.width / 2)
        readonly property real cy: root.lerp(root.avatarFrom.y + root.avatarFrom.height / 2,
                                             root.avatarTo.y + root.avatarTo.height / 2)
        width: baseSize
        height: baseSize
        x: cx - width / 2
        y: cy - height / 2
        scale: root.lerp(root.avatarFrom.width, root.avatarTo.width) / Math.max(baseSize, 1)
        sourceComponent: root.avatar ? root.avatar : agentMark
        onLoaded: {
            if (item.hasOwnProperty("task"))
                item.task = root.task
            if (item.hasOwnProperty("size"))
                item.size = Qt.binding(() => avatarView.baseSize)
            if (item.hasOwnProperty("badge"))
                item.badge = false
        }
    }

    Component {
        id: agentMark
        AgentGlyph {
            property var task
            agent: task && task.agent ? task.agent : "shell"
        }
    }

    Text {
        id: title
        text: root.task.title || ""
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: Theme.text
        maximumLineCount: 1
        transformOrigin: Item.Left
        scale: root.moving ? 1 + (14 / 13 - 1) * root.progress : 1
        x: root.lerp(root.titleFrom.x, root.titleTo.x)
        y: root.lerp(root.titleFrom.y + root.titleFrom.height / 2, root.titleTo.y + root.titleTo.height / 2)
           - height / 2
    }

    MotionAnimation {
        id: glide
        target: root
        property: "progress"
        from: 0
        to: 1
        honourReduceMotion: false
        motion: Motion.flight(0.45, 0.94)
    }

    Timer {
        id: start
        interval: Motion.wait(30)
        running: true
        onTriggered: {
            if (!Choreo.hasFrame("top-avatar") || !Choreo.hasFrame("top-title")) {
                Choreo.clearTaskFlight(root.flight.id)
                return
            }
            root.avatarTo = root.toLayer(Choreo.frame("top-avatar"))
            root.titleTo = root.toLayer(Choreo.frame("top-title"))
            root.moving = true
            glide.start()
            finish.start()
        }
    }

    Timer {
        id: finish
        interval: Motion.wait(480)
        onTriggered: Choreo.clearTaskFlight(root.flight.id)
    }
}
