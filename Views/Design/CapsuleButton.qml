import QtQuick
import Varnel.Design

// The glass capsule button of sheets and cards. `kind` is "primary" (the
// main action, tinted with the accent), "approve" (tinted green),
// "secondary" or "quiet" (clear glass).
PressButton {
    id: root

    property string kind: "secondary"
    readonly property bool strong: kind === "primary" || kind === "approve"

    pressScale: 0.97
    hoverEnabled: true
    leftPadding: 15
    rightPadding: 15
    topPadding: 7
    bottomPadding: 7
    opacity: enabled ? 1 : 0.4
    font.family: Theme.fontFamily
    font.pixelSize: 12
    font.weight: strong ? Font.DemiBold : Font.Medium
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    Accessible.name: text

    Behavior on scale { MotionAnimation { motion: Motion.spring(0.15, 0.85) } }

    contentItem: Text {
        text: root.text
        textFormat: Text.PlainText
        font: root.font
        color: Theme.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: Rectangle {
        // Linux has no glass material behind a control: regular glass is a
        // light frosted fill with a bright rim, clear glass almost none.
        readonly property bool clear: root.enabled && root.kind === "quiet"
        readonly property color tint: !root.enabled ? "transparent"
            : root.kind === "primary" ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.85)
            : root.kind === "approve" ? Qt.rgba(Theme.green.r, Theme.green.g, Theme.green.b, 0.8)
            : "transparent"
        radius: height / 2
        color: tint.a > 0 ? tint
            : Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, clear ? 0.03 : (Theme.dark ? 0.10 : 0.06))
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, Theme.dark ? 0.12 : 0.5)

        Rectangle {
            // the interactive highlight under the pointer
            anchors.fill: parent
            radius: parent.radius
            color: Theme.ink
            opacity: root.enabled && root.hovered ? (root.pressed ? 0.10 : 0.06) : 0
        }
    }
}
