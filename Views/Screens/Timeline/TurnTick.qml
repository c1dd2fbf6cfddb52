import QtQuick
import QtQuick.Templates as T
import Varnel.Design

// The mark of one step in the dock's row: a dot that shows whether the step
// is the one shown, the latest, a fork point, a rewind or inherited from the
// task a fork came from, with its test result and the branch of its forks.
// It grows under the pointer and reports the pointer to the dock.
T.AbstractButton {
    id: root

    required property string turnId
    required property int stepIndex
    required property string kind
    required property bool selected
    required property bool isLast
    required property bool isForkPoint
    required property bool freshFork
    required property string tests
    required property string dot
    required property string accessibleName
    property string status: "idle"

    signal pointer(bool inside)

    width: 28
    height: 32
    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    Accessible.role: Accessible.Button
    Accessible.name: root.accessibleName
    onHoveredChanged: root.pointer(root.hovered)
    // Another fork from a step that already had one grows its branch again.
    onFreshForkChanged: {
        if (branch.item)
            (branch.item as BranchSprout).grow = root.freshFork;
    }

    readonly property color dotColor: root.dot === "white" ? "white"
        : root.dot === "blue" ? Theme.blue
        : root.dot === "amber" ? Theme.amber
        : root.dot === "ink18" ? Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.18)
        : root.dot === "ink35" ? Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.35)
        : root.dot === "green" ? Theme.green : Theme.text2

    background: null
    contentItem: null
    Item {
        anchors.fill: parent
        scale: root.hovered ? 1.2 : 1
        Behavior on scale { MotionAnimation { motion: Motion.spring(0.15, 0.85) } }

        Rectangle {
            objectName: "tickHalo"
            anchors.centerIn: parent
            width: 20
            height: 20
            radius: 10
            color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.18)
            opacity: root.selected ? 1 : 0
            scale: root.selected ? 1 : 0.00001
            visible: opacity > 0
            Behavior on opacity { MotionAnimation { motion: Motion.snappy } }
            Behavior on scale { MotionAnimation { motion: Motion.snappy } }
        }
        // The live status dot, the rewind arrow and the fork branch are made
        // only for the marks that show them.
        Loader {
            id: statusDot
            anchors.centerIn: parent
            active: root.dot === "status"
            sourceComponent: StatusDot {
                size: 10
                Accessible.ignored: true
            }
            Binding {
                target: statusDot.item as StatusDot
                property: "status"
                value: root.status
                when: statusDot.item !== null
            }
        }
        Rectangle {
            objectName: "tickDot"
            anchors.centerIn: parent
            visible: root.dot !== "status"
            readonly property real across: root.selected ? 11 : root.isLast ? 10 : 8
            width: across
            height: across
            radius: across / 2
            color: root.dotColor
            Behavior on width { MotionAnimation { motion: Motion.snappy } }
            Behavior on height { MotionAnimation { motion: Motion.snappy } }
        }
        Loader {
            anchors.centerIn: parent
            active: root.kind === "restore"
            sourceComponent: SymbolIcon {
                symbol: "arrow.uturn.backward"
                size: 6
                font.weight: Font.Black
                color: "black"
            }
        }
        Rectangle {
            objectName: "tickTests"
            x: parent.width / 2 + 6 - width / 2
            y: parent.height / 2 + 6 - height / 2
            width: 5
            height: 5
            radius: 2.5
            color: root.tests === "passed" ? Theme.green : Theme.delText
            border.width: 1
            border.color: Qt.rgba(0, 0, 0, 0.6)
            scale: root.tests !== "none" ? 1 : 0.00001
            visible: scale > 0.001
            Behavior on scale { MotionAnimation { motion: Motion.snappy } }
        }
        Loader {
            id: branch
            x: parent.width / 2 + 6 - 6
            y: parent.height / 2 - 8 - 6
            width: 12
            height: 12
            active: root.isForkPoint
            sourceComponent: BranchSprout { objectName: "tickBranch" }
            onLoaded: (branch.item as BranchSprout).grow = root.freshFork
        }
    }

    FocusRing {
        objectName: "focusRing"
        anchors.fill: parent
        shapeRadius: (root.background as Rectangle)?.radius ?? 0
        visible: root.visualFocus
    }
}
