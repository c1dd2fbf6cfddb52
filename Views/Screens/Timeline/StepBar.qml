import QtQuick
import QtQuick.Controls
import Varnel.Design

// One step on the track: its kind, fork and test symbols and number, its
// title and line counts, as wide as the time it took. The step shown is
// outlined; the live status of the last step sits in its corner.
PressButton {
    id: root

    required property int stepIndex
    required property string title
    required property string kind
    required property bool current
    required property bool isLast
    required property bool isForkPoint
    required property string tests
    required property string accessibleName
    required property int added
    required property int deleted
    required property real barX
    required property real barWidth
    required property string tooltip
    property string status: "idle"

    x: root.barX
    width: root.barWidth
    height: 52
    pressScale: 0.97
    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    Accessible.role: Accessible.Button
    Accessible.name: root.accessibleName
    Accessible.selected: root.current

    background: Rectangle {
        radius: 10
        color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b,
                       root.current ? 0.18 : root.hovered ? 0.12 : 0.07)
        border.width: 1.2
        border.color: root.current ? Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.45) : "transparent"
    }

    contentItem: Item {
        Column {
            x: 8
            y: 6
            width: root.width - 16
            spacing: 3
            Item {
                width: parent.width
                height: 13
                Row {
                    spacing: 5
                    anchors.verticalCenter: parent.verticalCenter
                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: root.kind === "auto" ? "waveform" : root.kind === "manual" ? "camera"
                              : root.kind === "restore" ? "arrow.uturn.backward" : "sparkles"
                        size: 10
                        font.weight: Font.DemiBold
                        color: Theme.text2
                    }
                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: root.isForkPoint
                        symbol: "arrow.triangle.branch"
                        size: 9
                        font.weight: Font.DemiBold
                        color: Theme.text3
                    }
                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: root.tests !== "none"
                        symbol: root.tests === "passed" ? "checkmark.circle.fill" : "xmark.circle.fill"
                        size: 10
                        color: root.tests === "passed" ? Theme.green : Theme.red
                    }
                }
                Text {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.stepIndex
                    textFormat: Text.PlainText
                    font.family: Theme.monoFamily
                    font.pixelSize: 10
                    color: Theme.text4
                }
            }
            Text {
                objectName: "stepTitle"
                width: parent.width
                text: root.title
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 11
                font.weight: Font.Medium
                color: Theme.text
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            DiffStat {
                height: 12
                added: root.added
                deleted: root.deleted
                size: 10
            }
        }
        StatusDot {
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 5
            anchors.topMargin: 3
            visible: root.isLast && (root.status === "running" || root.status === "waiting")
            status: root.status
            size: 7
        }
    }

    ToolTip.visible: root.hovered
    ToolTip.text: root.tooltip
    ToolTip.delay: 600
}
