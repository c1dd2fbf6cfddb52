pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The sync chip of a project header: how far the project's branch is ahead
// of and behind its upstream ("↑2 ↓1"), out of sight while the two are in
// step. A click opens the sync popover beside it.
Item {
    id: root

    property string projectId
    readonly property GitSyncChipModel model: GitSyncChipModel { projectId: root.projectId }

    implicitWidth: model.shown ? chip.implicitWidth + 4 : 0
    implicitHeight: 18
    visible: chip.opacity > 0

    PressButton {
        id: chip
        objectName: "syncChip"
        pressScale: 0.94
        hoverEnabled: true
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: contentItem.implicitWidth + 12
        implicitHeight: contentItem.implicitHeight + 4
        enabled: root.model.shown
        // Scales from 0.8 and fades as it comes and goes.
        opacity: root.model.shown ? 1 : 0
        transformOrigin: Item.Center
        Behavior on opacity { MotionAnimation { motion: Motion.spring(0.2, 0.85) } }
        Accessible.role: Accessible.Button
        Accessible.name: root.model.help
        ToolTip.visible: hovered && !root.model.open
        ToolTip.delay: 600
        ToolTip.text: root.model.help
        onClicked: root.model.open = !root.model.open

        background: Rectangle {
            radius: height / 2
            color: chip.hovered || root.model.open ? Theme.hover : Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.03)
        }
        contentItem: Text {
            objectName: "syncChipLabel"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            // Keeps its last text while the chip leaves.
            text: root.model.label.length > 0 ? root.model.label : text
            textFormat: Text.PlainText
            font.family: Theme.monoFamily
            font.pixelSize: 11
            color: root.model.diverged ? Theme.amber : chip.hovered ? Theme.text2 : Theme.text4
        }
        states: State {
            name: "away"
            when: !root.model.shown
            PropertyChanges { chip.scale: 0.8 }
        }
        transitions: Transition {
            MotionAnimation { property: "scale"; motion: Motion.spring(0.2, 0.85) }
        }
    }

    Connections {
        target: root.model
        function onOpenChanged() {
            if (root.model.open)
                popover.open()
            else
                popover.close()
        }
    }

    Popup {
        id: popover
        objectName: "syncPopover"
        parent: chip
        x: chip.width + 8
        y: chip.height / 2 - height / 2
        padding: 0
        // Kept inside the window, its arrow still at the chip.
        margins: 8
        focus: true
        property real arrowY: height / 2
        onOpened: arrowY = chip.mapToItem(background, 0, chip.height / 2).y
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        onClosed: root.model.open = false
        background: Item {
            Rectangle {
                objectName: "syncArrow"
                width: 12
                height: 12
                rotation: 45
                x: -6
                y: Math.max(10, Math.min(popover.height - 22, popover.arrowY - 6))
                color: Theme.raised
                border.color: Theme.hairline
                border.width: 1
            }
            Rectangle {
                anchors.fill: parent
                radius: 12
                color: Theme.raised
                border.color: Theme.hairline
                border.width: 1
            }
        }
        // Fresh each time it opens: a new popover shows no old outcome.
        onAboutToShow: (contentItem as GitSyncPopover).model.reset()
        contentItem: GitSyncPopover { projectId: root.projectId }
    }
}
