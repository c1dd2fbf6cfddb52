pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Varnel.Design
import Varnel.Screens

// Where the request for changes opens under the plan: the field slides down
// from under the plan box and fades in, and closing it runs the same motion
// backwards before the field goes away. The field exists only while the
// card asks (and while it leaves).
Item {
    id: root

    required property PlanReviewModel model
    // 0 closed .. 1 open; follows the click with the card's spring (the
    // short ease under reduce motion).
    property real reveal: model.asking ? 1 : 0
    Behavior on reveal { MotionAnimation { motion: Motion.snappy } }

    objectName: "feedbackSlot"
    // The column's gap above the field opens with it.
    Layout.topMargin: -12 * (1 - Math.min(1, reveal))
    Layout.preferredHeight: host.height * Math.max(0, reveal)
    visible: model.asking || reveal > 0
    clip: true

    Column {
        id: host
        width: parent.width
        y: -(1 - root.reveal) * height
        opacity: Math.min(1, Math.max(0, root.reveal))
        // One field while open or closing, none otherwise.
        Repeater {
            model: root.model.asking || root.reveal > 0 ? 1 : 0
            delegate: FeedbackField {
                width: host.width
                review: root.model
            }
        }
    }
}
