import QtQuick
import QtQuick.Controls
import Varnel.Design

// An action icon of the rail with an optional count badge: highlighted
// while selected, else faintly while hovered; the icon wiggles whenever the
// badge changes.
PressButton {
    id: root

    property string symbol
    property string help
    property bool selected: false
    property color tint: Theme.text2
    property int badge: -1

    pressScale: 0.94
    hoverEnabled: true
    padding: 0
    implicitWidth: 40
    implicitHeight: 36
    Accessible.role: Accessible.Button
    Accessible.name: help
    ToolTip.visible: hovered && help.length > 0
    ToolTip.delay: 600
    ToolTip.text: help

    onBadgeChanged: wiggle.restart()

    background: Rectangle {
        radius: 10
        color: root.selected ? Theme.selected : root.hovered ? Theme.hover : "transparent"
    }
    contentItem: SymbolIcon {
        symbol: root.symbol
        size: 14
        color: root.selected ? Theme.text : root.tint
    }
    SequentialAnimation {
        id: wiggle
        RotationAnimation { target: root.contentItem; to: -12; duration: Motion.reduceMotion ? 0 : 70 }
        RotationAnimation { target: root.contentItem; to: 10; duration: Motion.reduceMotion ? 0 : 90 }
        RotationAnimation { target: root.contentItem; to: 0; duration: Motion.reduceMotion ? 0 : 80 }
    }
    // The count, on an amber capsule at the top-trailing corner.
    Text {
        id: badge
        objectName: "railBadge"
        visible: root.badge >= 0
        x: root.width - width + 2
        y: -2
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
        transform: Translate { id: badgeShift }
        onTextChanged: badgeRoll.restart()
        ParallelAnimation {
            id: badgeRoll
            NumberAnimation {
                target: badgeShift
                property: "y"
                from: 5
                to: 0
                duration: Motion.reduceMotion ? 0 : 220
                easing.type: Easing.OutCubic
            }
            NumberAnimation {
                target: badge
                property: "opacity"
                from: 0.3
                to: 1
                duration: Motion.reduceMotion ? 0 : 220
            }
        }
        color: "black"
        Rectangle {
            z: -1
            anchors.fill: parent
            radius: height / 2
            color: Theme.amber
        }
    }
}
