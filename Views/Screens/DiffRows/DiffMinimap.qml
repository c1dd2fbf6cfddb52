pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The change ruler beside a diff: one mark per changed block, the current
// one brighter and wider, a faint band for the part on screen; a click
// jumps to the nearest change.
// The host passes: ticks (the MinimapTicks: block, position, length, added,
// deleted), current (the current block's index), viewport ([lower, upper]
// fractions of the diff on screen, or null); handles jump(block).
Item {
    id: root

    property var ticks: []
    property int current: 0
    property var viewport: null
    signal jump(int block)

    readonly property var marks: DiffRowFacts.rulerMarks(root.ticks, root.height)
    readonly property var band: DiffRowFacts.rulerBand(root.viewport, root.height)

    implicitWidth: 12
    Accessible.role: Accessible.Button
    Accessible.name: DiffRowFacts.rulerName(root.ticks)
    Accessible.description: "Clique pra ir até a mudança"

    Rectangle {
        anchors.fill: parent
        radius: 3
        color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.03)
    }

    Rectangle {
        objectName: "rulerBand"
        visible: root.band.top !== undefined
        width: root.width
        y: root.band.top !== undefined ? root.band.top : 0
        height: root.band.height !== undefined ? root.band.height : 0
        radius: 3
        color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.08)
    }

    // Counted, not handed the list: when a new document of the same file
    // keeps the number of changes (the whole file after the step's own
    // diff, a fold opened), the marks move instead of being made again.
    Repeater {
        model: root.marks.length
        delegate: Item {
            id: mark
            required property int index
            // (for a moment a mark may outlive a shorter list)
            readonly property var modelData: root.marks[mark.index]
                ?? ({ block: -1, top: 0, height: 0, added: 0, deleted: 0 })
            readonly property bool isCurrent: mark.modelData.block === root.current
            objectName: "rulerMark"
            x: mark.isCurrent ? 0 : 2
            width: root.width - (mark.isCurrent ? 0 : 4)
            y: mark.modelData.top
            height: mark.modelData.height
            opacity: mark.isCurrent ? 1 : 0.7
            clip: true

            Row {
                id: bars
                anchors.fill: parent
                spacing: 1
                readonly property int count: (mark.modelData.deleted > 0 ? 1 : 0) + (mark.modelData.added > 0 ? 1 : 0)
                readonly property real barWidth: (mark.width - (bars.count - 1)) / Math.max(bars.count, 1)
                Rectangle {
                    visible: mark.modelData.deleted > 0
                    width: bars.barWidth
                    height: mark.height
                    radius: 1
                    color: Theme.delText
                }
                Rectangle {
                    visible: mark.modelData.added > 0
                    width: bars.barWidth
                    height: mark.height
                    radius: 1
                    color: Theme.addText
                }
            }
        }
    }

    MouseArea {
        id: area
        objectName: "diffRuler"
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        Accessible.role: Accessible.Button
        Accessible.name: DiffRowFacts.rulerName(root.ticks)
        Accessible.description: "Clique pra ir até a mudança"
        ToolTip.visible: area.containsMouse
        ToolTip.delay: 600
        ToolTip.text: "Clique pra ir até a mudança"
        onClicked: (mouse) => {
            const block = DiffRowFacts.rulerPick(root.ticks, mouse.y, root.height);
            if (block >= 0)
                root.jump(block);
        }
    }
}
