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

    // All marks in one drawn item (a long diff has a hundred or more), and
    // the current one, wider and opaque, laid over its own.
    DiffRulerMarks {
        id: marks
        objectName: "rulerMarks"
        anchors.fill: parent
        ticks: root.ticks
        current: root.current
        deletedColor: Theme.delText
        addedColor: Theme.addText
    }
    Rectangle {
        objectName: "currentDeletedMark"
        visible: marks.currentDeletedBar.width > 0
        x: marks.currentDeletedBar.x
        y: marks.currentDeletedBar.y
        width: marks.currentDeletedBar.width
        height: marks.currentDeletedBar.height
        radius: 1
        color: Theme.delText
    }
    Rectangle {
        objectName: "currentAddedMark"
        visible: marks.currentAddedBar.width > 0
        x: marks.currentAddedBar.x
        y: marks.currentAddedBar.y
        width: marks.currentAddedBar.width
        height: marks.currentAddedBar.height
        radius: 1
        color: Theme.addText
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
