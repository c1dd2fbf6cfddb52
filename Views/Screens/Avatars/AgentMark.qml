import QtQuick
import Varnel.Design
import Varnel.Screens

// A task drawn small: its agent's brand mark in a disc whose ring and corner
// badge tell its state, with the todo progress around it while it runs.
Item {
    id: root

    property string agent: "claude"
    property string status: "idle"
    property real size: 22
    property bool hasProgress: false
    property int done: 0
    property int total: 0

    readonly property real ring: AvatarRules.markRingWidth(size)
    readonly property bool idle: status === "idle"
    readonly property bool running: status === "running"
    readonly property string badge: AvatarRules.markBadge(status)
    readonly property real badgeSize: AvatarRules.markBadgeSize(size)

    width: size
    height: size
    Accessible.role: Accessible.Graphic
    Accessible.name: AvatarRules.markLabel(agent, status, hasProgress ? done : 0, hasProgress ? total : 0)

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, root.idle ? 0.03 : 0.05)
        Behavior on color { MotionColorAnimation {} }
    }
    BrandLogo {
        anchors.centerIn: parent
        agent: root.agent
        size: root.size * 0.56
        opacity: root.idle ? 0.7 : 1
        Behavior on opacity { MotionAnimation {} }
    }
    Rectangle {
        anchors.fill: parent
        visible: !(root.running && root.hasProgress)
        radius: width / 2
        color: "transparent"
        border.width: root.idle ? 1 : root.ring
        border.color: root.status === "waiting" ? Theme.amber
            : root.status === "review" ? Qt.rgba(Theme.green.r, Theme.green.g, Theme.green.b, 0.45)
            : root.idle ? Theme.hairline : Qt.rgba(Theme.blue.r, Theme.blue.g, Theme.blue.b, 0.16)
    }
    // The rings are made only while the task runs: most marks are still.
    Loader {
        id: spinner
        anchors.centerIn: parent
        active: root.running && !root.hasProgress
        sourceComponent: SpinningRing {
            objectName: "markSpinner"
            color: Theme.blue
        }
    }
    Binding {
        target: spinner.item as SpinningRing
        property: "diameter"
        value: root.size - root.ring
        when: spinner.item !== null
    }
    Loader {
        id: progress
        anchors.centerIn: parent
        active: root.running && root.hasProgress
        sourceComponent: ProgressRing {
            objectName: "markProgress"
            color: Theme.blue
        }
    }
    Binding {
        target: progress.item as ProgressRing
        property: "done"
        value: root.done
        when: progress.item !== null
    }
    Binding {
        target: progress.item as ProgressRing
        property: "total"
        value: root.total
        when: progress.item !== null
    }
    Binding {
        target: progress.item as ProgressRing
        property: "size"
        value: root.size
        when: progress.item !== null
    }
    Rectangle {
        id: badge
        visible: scale > 0.01
        width: root.badgeSize + 3
        height: width
        radius: width / 2
        color: Theme.panel
        x: root.size - width + 0.28 * root.badgeSize
        y: root.size - height + 0.28 * root.badgeSize
        scale: root.badge !== "" ? 1 : 0.00001
        opacity: root.badge !== "" ? 1 : 0
        Behavior on scale { MotionAnimation {} }
        Behavior on opacity { MotionAnimation {} }
        SymbolIcon {
            anchors.centerIn: parent
            symbol: root.badge !== "" ? root.badge : "checkmark.circle.fill"
            size: root.badgeSize / 1.2
            font.weight: Font.Bold
            color: root.status === "waiting" ? Theme.amber : Theme.green
        }
    }
}
