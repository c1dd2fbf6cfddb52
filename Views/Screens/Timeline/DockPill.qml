pragma ComponentBehavior: Bound

import QtQuick
import Varnel.Design
import Varnel.Screens

// The dock's capsule: the "Passos" header, one mark per step in a row that
// scrolls past twelve, the button that names the step shown and opens the
// track, and the actions on that step. The hover card and the rewind sweep
// float over it.
Item {
    id: root

    required property TimelineModel timeline
    property bool expanded: false
    property real sweepProgress: 0
    property bool sweepShown: false

    signal toggle()
    signal askRestore()

    width: row.width + 18 + 8
    height: 48

    // The centre of a row's mark in the pill.
    function markX(r: int): real {
        return steps.x + row.x + r * 28 + 14 - (list.contentX - list.originX);
    }

    FloatShadow {
        shape: capsule
    }
    // The capsule drawn twice, as over its shadow before: the second coat
    // makes it nearly opaque where the shadow shows through the first.
    component Capsule: Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(Theme.raised.r, Theme.raised.g, Theme.raised.b, 0.92)
        border.width: 1
        border.color: Theme.hairline
    }
    Capsule {}
    Capsule {
        id: capsule
    }

    Row {
        id: row
        x: 18
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12

        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            Accessible.role: Accessible.StaticText
            Accessible.name: "Passos"
            SymbolIcon {
                id: clockIcon
                anchors.verticalCenter: parent.verticalCenter
                symbol: "clock.arrow.circlepath"
                size: 12
                font.weight: Font.Medium
                color: Theme.text2
                RotationAnimation on rotation {
                    id: spin
                    running: false
                    from: 0
                    to: -360
                    duration: 600
                }
                Connections {
                    target: root.timeline
                    function onRewindIdChanged() {
                        if (root.timeline.rewindId !== "" && !Motion.reduceMotion)
                            spin.restart();
                    }
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Passos"
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: Theme.text2
            }
        }

        Text {
            objectName: "dockEmpty"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.timeline.stepCount === 0
            text: root.timeline.emptyText
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.text4
        }

        Item {
            id: steps
            objectName: "dockSteps"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.timeline.stepCount > 0
            // Zero wide until the row has been put at its end, so the view
            // makes only the marks it opens on.
            property bool placed: false
            width: steps.placed ? Math.min(root.timeline.stepCount * 28, 336) : 0
            height: 32
            property bool settled: false
            Behavior on width {
                enabled: steps.settled
                MotionAnimation { motion: Motion.bouncy }
            }

            Rectangle {
                x: 13
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(0, parent.width - 26)
                height: 2
                radius: 1
                color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.1)
            }
            ListView {
                id: list
                objectName: "dockMarks"
                anchors.fill: parent
                orientation: ListView.Horizontal
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                model: root.timeline.steps
                reuseItems: true
                cacheBuffer: 56
                delegate: TurnTick {
                    id: tick
                    objectName: "dockMark" + tick.stepIndex
                    status: root.timeline.status
                    onClicked: root.timeline.select(tick.stepIndex)
                    onPointer: inside => root.timeline.hover(tick.stepIndex, inside)
                }
                add: Transition {
                    NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 220 }
                    NumberAnimation { property: "scale"; from: Motion.reduceMotion ? 1 : 0.2; to: 1; duration: 220; easing.type: Easing.OutBack }
                }
                // Opened at its last mark; a step added later slides the row
                // there.
                property int shownCount: 0
                Component.onCompleted: {
                    list.contentX = list.originX + Math.max(0, list.count * 28 - Math.min(list.count * 28, 336));
                    steps.placed = true;
                    steps.settled = true;
                    list.positionViewAtEnd();
                    list.shownCount = list.count;
                }
                onCountChanged: {
                    if (list.shownCount === 0)
                        list.positionViewAtEnd();
                    else if (list.count !== list.shownCount)
                        toEnd.restart();
                    list.shownCount = list.count;
                }
                NumberAnimation {
                    id: toEnd
                    target: list
                    property: "contentX"
                    // Every mark is 28 wide, so the end is known before the
                    // view has laid the new one out.
                    to: list.originX + Math.max(0, list.count * 28 - list.width)
                    duration: 250
                    easing.type: Easing.InOutQuad
                }
            }
        }

        CurrentStepButton {
            objectName: "dockExpand"
            anchors.verticalCenter: parent.verticalCenter
            timeline: root.timeline
            expanded: root.expanded
            onToggle: root.toggle()
        }

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 1
            height: 18
            color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.12)
        }

        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            DockButton {
                objectName: "dockRestore"
                symbol: "arrow.uturn.backward"
                title: "Voltar aqui"
                help: root.timeline.restoreHelp
                enabled: root.timeline.canRestore
                onClicked: root.askRestore()
            }
            DockButton {
                objectName: "dockFork"
                symbol: "arrow.triangle.branch"
                title: "Derivar"
                help: root.timeline.forkHelp
                enabled: root.timeline.canFork
                onClicked: root.timeline.fork()
            }
            DockButton {
                objectName: "dockCamera"
                symbol: "camera"
                help: root.timeline.cameraHelp
                onClicked: root.timeline.snapshot()
            }
        }
    }

    RewindSweep {
        objectName: "rewindSweep"
        width: root.width
        visible: root.sweepShown && root.timeline.rewindToRow >= 0 && root.timeline.rewindFromRow >= 0
        startX: root.markX(root.timeline.rewindFromRow)
        endX: root.markX(root.timeline.rewindToRow)
        progress: root.sweepProgress
    }

    // A new card for each step under the pointer: it fades in while growing
    // from 0.9 about the middle of its bottom edge.
    HoverCard {
        id: card
        objectName: "hoverCard"
        visible: root.timeline.hoveredRow >= 0
        timeline: root.timeline
        x: root.timeline.hoveredRow >= 0 ? root.markX(root.timeline.hoveredRow) - 110 : 0
        y: root.height - 58 - height
        transformOrigin: Item.Bottom
    }
    Connections {
        target: root.timeline
        function onHoveredChanged() {
            if (root.timeline.hoveredRow >= 0 && root.timeline.hovered !== root.cardFor) {
                root.cardFor = root.timeline.hovered;
                cardIn.restart();
            } else if (root.timeline.hoveredRow < 0) {
                root.cardFor = -1;
            }
        }
    }
    property int cardFor: -1
    ParallelAnimation {
        id: cardIn
        MotionAnimation { target: card; property: "opacity"; from: 0; to: 1; motion: Motion.snappy }
        MotionAnimation { target: card; property: "scale"; from: Motion.reduceMotion ? 1 : 0.9; to: 1; motion: Motion.snappy }
    }
}
