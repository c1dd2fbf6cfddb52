import QtQuick
import Varnel.Design

// The share of added to removed lines: a green capsule as wide as the added
// share, then, 2 apart when both are there, a red one taking the rest (all
// red when nothing was counted).
Item {
    id: root

    property int added: 0
    property int deleted: 0
    property string label

    implicitHeight: 3
    Accessible.role: Accessible.Graphic
    Accessible.name: root.label

    readonly property real total: added + deleted < 2 ? 1 : added + deleted
    readonly property real gap: added > 0 && deleted > 0 ? 2 : 0
    readonly property real greenWidth: Math.min(width, width * added / total)

    Rectangle {
        objectName: "addedPart"
        width: root.greenWidth
        height: root.height
        radius: height / 2
        color: Theme.green
        visible: width > 0
        Behavior on width { MotionAnimation { motion: Motion.bouncy } }
    }
    Rectangle {
        objectName: "deletedPart"
        x: root.greenWidth + root.gap
        width: Math.max(0, root.width - x)
        height: root.height
        radius: height / 2
        color: Theme.delText
        visible: width > 0
    }
}
