pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The small overlapping avatars of other working agents (at most three),
// each growing in as it arrives; the tooltip counts them.
Item {
    id: root

    required property AvatarStackModel model

    implicitWidth: row.implicitWidth
    implicitHeight: 22
    Accessible.role: Accessible.Graphic
    Accessible.name: root.model.tooltip
    ToolTip.visible: stackHover.hovered && root.model.count > 0
    ToolTip.text: root.model.tooltip
    HoverHandler { id: stackHover }

    // Their blinks and breaths draw in one small window over the stack,
    // overlapping as in the scene; while one grows in, all draw in the scene.
    AvatarGroup {
        id: group
        objectName: "stackGroup"

        Row {
            id: row
            objectName: "stackRow"
            spacing: -4
            Repeater {
                model: root.model
                delegate: IslandAvatar {
                    id: avatar
                    required taskId
                    size: 22
                    scale: 0.4
                    opacity: 0
                    Component.onCompleted: { avatar.scale = 1; avatar.opacity = 1; }
                    Behavior on scale { MotionAnimation { motion: Motion.bouncy } }
                    Behavior on opacity { MotionAnimation { motion: Motion.bouncy } }
                }
            }
        }
    }
}
