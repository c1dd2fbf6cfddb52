pragma ComponentBehavior: Bound

import QtQuick
import Varnel.Design
import Varnel.Screens

// The expanded timeline: every step of the task as a bar on a time axis,
// each as wide as the time it took, under a ruler of elapsed times. A click
// on a bar shows that step's changes. "fechar" names the dock's Esc.
Item {
    id: root

    required property TimelineModel timeline
    signal close()

    width: root.timeline.panelWidth
    height: column.implicitHeight + 28
    Accessible.role: Accessible.Pane
    Accessible.name: "Passos"

    FloatShadow {
        shape: panel
        capsule: false
    }
    // The panel drawn twice, as over its shadow before: the second coat
    // makes it nearly opaque where the shadow shows through the first.
    component TrackPanel: Rectangle {
        anchors.fill: parent
        radius: 22
        color: Qt.rgba(Theme.raised.r, Theme.raised.g, Theme.raised.b, 0.94)
        border.width: 1
        border.color: Theme.hairline
    }
    TrackPanel {}
    TrackPanel {
        id: panel
    }
    // Clicks on the panel itself stay in it (the dock closes the track on
    // clicks outside).
    MouseArea {
        anchors.fill: parent
    }

    Column {
        id: column
        x: 14
        y: 14
        width: root.width - 28
        spacing: 10

        Item {
            width: parent.width
            height: header.implicitHeight
            Row {
                id: header
                spacing: 8
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Passos"
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: Theme.text2
                }
                MetaLine {
                    objectName: "trackSummary"
                    anchors.verticalCenter: parent.verticalCenter
                    parts: [root.timeline.summary]
                    size: 10
                    color: Theme.text4
                }
            }
            Row {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "fechar"
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                    color: Theme.text4
                }
                Keycap {
                    anchors.verticalCenter: parent.verticalCenter
                    keys: Facts.keycapSplit("esc")
                    size: 9
                }
            }
        }

        Flickable {
            id: scroller
            objectName: "trackScroll"
            width: parent.width
            height: 78
            contentWidth: root.timeline.contentWidth + 4
            contentHeight: 78
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            // The bar of the step shown, else the last, in the middle.
            Component.onCompleted: {
                const r = root.timeline.focusRow;
                if (r < 0)
                    return;
                const bar = bars.itemAt(r);
                if (!bar)
                    return;
                const centre = bar.x + 2 + bar.width / 2 - scroller.width / 2;
                scroller.contentX = Math.max(0, Math.min(centre, scroller.contentWidth - scroller.width));
            }

            Item {
                objectName: "trackRuler"
                x: 2
                width: root.timeline.contentWidth
                height: 20
                Rectangle {
                    y: 14
                    width: parent.width
                    height: 1
                    color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.1)
                }
                Repeater {
                    model: root.timeline.ticks
                    delegate: Column {
                        id: tick
                        required property real tickX
                        required property string label
                        x: tick.tickX
                        spacing: 2
                        Text {
                            text: tick.label
                            textFormat: Text.PlainText
                            font.family: Theme.monoFamily
                            font.pixelSize: 10
                            color: Theme.text4
                        }
                        Rectangle {
                            width: 1
                            height: 4
                            color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.25)
                        }
                    }
                }
            }

            Item {
                x: 2
                y: 26
                width: root.timeline.contentWidth
                height: 52
                Repeater {
                    id: bars
                    model: root.timeline.steps
                    delegate: StepBar {
                        id: bar
                        objectName: "stepBar" + bar.stepIndex
                        status: root.timeline.status
                        onClicked: root.timeline.select(bar.stepIndex)
                    }
                }
            }
        }
    }
}
