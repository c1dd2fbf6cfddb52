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

    // Opening and closing the request field follow the click.
    function setAsking(open: bool) {
        if (open)
            root.model.askChanges()
        else
            root.model.cancel()
        if (open)
            field.forceActiveFocus()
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

        Rectangle {
            id: fieldBox
            objectName: "feedbackBox"
            Layout.fillWidth: true
            visible: root.model.asking
            opacity: root.model.asking ? 1 : 0
            radius: 9
            color: Theme.well
            // from two to five lines, then it scrolls
            Layout.preferredHeight: Math.min(Math.max(field.implicitHeight, 2 * metrics.height + 18),
                                             5 * metrics.height + 18)
            Behavior on opacity { MotionAnimation { motion: Motion.snappy } }

            FontMetrics { id: metrics; font: field.font }

            ScrollView {
                anchors.fill: parent
                TextArea {
                    id: field
                    objectName: "feedbackField"
                    padding: 9
                    text: root.model.feedback
                    placeholderText: root.model.placeholder
                    placeholderTextColor: Theme.text4
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.Wrap
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    color: Theme.text
                    background: null
                    Accessible.role: Accessible.EditableText
                    Accessible.name: root.model.placeholder
                    onTextChanged: if (root.model.feedback !== text) root.model.feedback = text
                    // Return (or Ctrl+Return) sends; Shift+Return starts a new line.
                    // The field keeps these keys from the window's shortcuts
                    // (the home composer's Ctrl+Return would send its draft).
                    Keys.onShortcutOverride: (event) => {
                        event.accepted = event.key === Qt.Key_Return || event.key === Qt.Key_Enter;
                    }
                    Keys.onPressed: (event) => {
                        if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter)
                            return;
                        if (event.modifiers & Qt.ShiftModifier)
                            return;
                        event.accepted = true;
                        root.model.sendChanges();
                    }
                }
            }
        }

        PlanButtons {
            Layout.fillWidth: true
            model: root.model
            onAskingWanted: (open) => root.setAsking(open)
        }
    }
}
