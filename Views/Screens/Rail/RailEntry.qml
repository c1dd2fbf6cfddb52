pragma ComponentBehavior: Bound
import QtQuick
import Varnel.Design

// One item of the rail's list: a project's folder, a state group's dot or
// a task's agent icon. A click folds or unfolds, or opens the task.
PressButton {
    id: root

    required property int index
    required property string kind
    required property string itemId
    required property string help
    required property string accessibleName
    required property bool expanded
    required property bool selected
    required property bool maestro
    required property int badge
    required property string tone
    required property string agent

    readonly property color toneColor: tone === "amber" ? Theme.amber
                                     : tone === "blue" ? Theme.blue
                                     : tone === "green" ? Theme.green
                                     : Theme.text4

    objectName: kind === "project" ? "railProject" : kind === "state" ? "railState" : "railTask"
    // Space above a project and above a group's dot.
    readonly property real above: kind === "project" ? 2 : kind === "state" ? 6 : 0

    pressScale: 0.94
    hoverEnabled: true
    padding: 0
    topInset: above
    topPadding: above
    implicitWidth: kind === "project" ? 40 : 44
    implicitHeight: above + (kind === "project" ? 30 : kind === "state" ? 16 : 40)
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    PlainToolTip {
        objectName: "railEntryTip"
        visible: root.hovered
        text: root.help
    }

    background: Rectangle {
        radius: root.kind === "state" ? 7 : 10
        color: root.selected && root.kind === "task" ? Theme.selected : root.hovered ? Theme.hover : "transparent"
    }

    contentItem: Item {}

    // A project: its folder, with its count and activity while folded.
    SymbolIcon {
        visible: root.kind === "project"
        x: (root.width - width) / 2
        y: root.above + (30 - height) / 2
        symbol: root.expanded ? "folder" : "folder.fill"
        size: 14
        color: root.expanded ? Theme.text3 : Theme.text2
    }
    Text {
        id: countBadge
        objectName: "railProjectBadge"
        visible: root.kind === "project" && root.badge >= 0
        x: root.width - width + 2
        y: root.above - 1
        leftPadding: 4
        rightPadding: 4
        topPadding: 1
        bottomPadding: 1
        text: String(root.badge)
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 9
        font.bold: true
        // A new count rises into place.
        transform: Translate { id: countBadgeShift }
        onTextChanged: countBadgeRoll.restart()
        ParallelAnimation {
            id: countBadgeRoll
            NumberAnimation {
                target: countBadgeShift
                property: "y"
                from: 5
                to: 0
                duration: Motion.reduceMotion ? 0 : 220
                easing.type: Easing.OutCubic
            }
            NumberAnimation {
                target: countBadge
                property: "opacity"
                from: 0.3
                to: 1
                duration: Motion.reduceMotion ? 0 : 220
            }
        }
        color: Theme.text2
        Rectangle {
            z: -1
            anchors.fill: parent
            radius: height / 2
            color: Theme.selected
        }
    }
    Rectangle {
        objectName: "railProjectDot"
        visible: root.kind === "project" && root.tone.length > 0
        width: 7
        height: 7
        radius: 3.5
        x: root.width - width - 6
        y: root.height - height - 4
        color: root.toneColor
    }

    // A state group: its dot, filled while open, a ring while folded.
    Rectangle {
        visible: root.kind === "state"
        x: (root.width - width) / 2
        y: root.above + (16 - height) / 2
        width: 7
        height: 7
        radius: 3.5
        color: root.expanded ? root.toneColor : "transparent"
        border.width: root.expanded ? 0 : 1.5
        border.color: root.toneColor
    }

    // A task: its agent's icon.
    AgentGlyph {
        visible: root.kind === "task"
        anchors.centerIn: parent
        agent: root.agent
        size: (root.maestro ? 28 : 26) / 1.2
    }
}
