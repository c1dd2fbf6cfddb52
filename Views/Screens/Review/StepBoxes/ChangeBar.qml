import QtQuick
import Varnel.Design

// The proportion of added to removed lines: a green capsule and a red one
// filling the rest, 2 apart when both are there.
Item {
    id: root

    property int added: 0
    property int deleted: 0
    property string label

    implicitHeight: 3
    Accessible.role: Accessible.Graphic
    Accessible.name: root.label

    readonly property real gap: added > 0 && deleted > 0 ? 2 : 0
    readonly property real greenWidth: width * added / Math.max(added + deleted, 1)

    Rectangle {
        width: Math.max(0, root.greenWidth - (root.gap > 0 ? root.gap / 2 : 0))
        height: root.height
        radius: height / 2
        color: Theme.green
        visible: root.added > 0
    }
    Rectangle {
        x: root.greenWidth + (root.gap > 0 ? root.gap / 2 : 0)
        width: Math.max(0, root.width - x)
        height: root.height
        radius: height / 2
        color: Theme.delText
        visible: root.deleted > 0
    }
}
