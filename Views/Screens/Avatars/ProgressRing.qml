pragma ComponentBehavior: Bound
import QtQuick
import Varnel.Design
import Varnel.Screens

// An agent's todo progress around a mark: one segment per item up to 12
// (done items full, the one in hand fainter, the rest faintest), else a
// track with an arc, starting at the top and running clockwise.
Item {
    id: root

    property int done: 0
    property int total: 0
    property color color: Theme.blue
    property real size: 22

    readonly property real line: AvatarRules.progressLineWidth(size)
    readonly property real gap: AvatarRules.progressGap(total, size)

    width: size
    height: size
    Accessible.ignored: true

    Repeater {
        model: root.total > 0 && root.total <= 12 ? root.total : 0
        delegate: ArcItem {
            id: segment
            required property int index
            width: root.size
            height: root.size
            color: root.color
            opacity: segment.index < root.done ? 1 : segment.index === root.done ? 0.42 : 0.18
            lineWidth: root.line
            from: segment.index / root.total + root.gap / 2
            to: (segment.index + 1) / root.total - root.gap / 2
        }
    }
    ArcItem {
        anchors.fill: parent
        visible: root.total > 12
        color: root.color
        opacity: 0.18
        lineWidth: root.line
    }
    ArcItem {
        anchors.fill: parent
        visible: root.total > 12
        color: root.color
        lineWidth: root.line
        roundCaps: true
        to: root.total > 0 ? Math.min(Math.max(root.done / root.total, 0.02), 1) : 0
    }
}
