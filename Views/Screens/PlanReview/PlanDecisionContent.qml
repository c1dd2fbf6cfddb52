pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel.Design
import Varnel.Screens

// The island's card for a plan waiting for approval: who sent it, the plan
// drawn from its light Markdown, an optional request for changes, and the
// ways out. Built anew for each plan decision, so the field starts closed
// and empty and the icon wiggles again.
Item {
    id: root

    required property PlanReviewModel model
    // Raised once when the card comes on screen: the icon wiggles.
    property int shake: 0

    objectName: "planDecision"
    implicitWidth: 580
    implicitHeight: body.implicitHeight + 32
    Accessible.role: Accessible.Grouping
    Accessible.name: root.model.title

    Component.onCompleted: {
        // Linux has no level-change haptic; the wiggle is the whole cue.
        if (!Motion.reduceMotion)
            shake += 1
    }

    // Opening and closing the request field follow the click; an opened
    // field takes the keyboard itself.
    function setAsking(open: bool) {
        if (open)
            root.model.askChanges()
        else
            root.model.cancel()
    }

    ColumnLayout {
        id: body
        x: 20
        y: 16
        width: root.width - 40
        spacing: 12

        PlanHeader {
            Layout.fillWidth: true
            model: root.model
            shake: root.shake
        }

        Rectangle {
            id: box
            objectName: "planBox"
            Layout.fillWidth: true
            Layout.preferredHeight: root.model.boxHeight
            radius: 10
            color: Theme.well
            ArriveIn { target: box; index: 0 }

            ScrollView {
                id: scroller
                objectName: "planScroll"
                anchors.fill: parent
                clip: true
                contentWidth: availableWidth
                ScrollBar.vertical.policy: ScrollBar.AsNeeded
                ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

                PlanText {
                    x: 12
                    y: 12
                    width: scroller.availableWidth - 24
                    blocks: root.model.blocks
                }
            }
        }

        FeedbackSlot {
            Layout.fillWidth: true
            model: root.model
        }

        PlanButtons {
            Layout.fillWidth: true
            model: root.model
            onAskingWanted: (open) => root.setAsking(open)
        }
    }
}
