pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel.Design
import Varnel.Screens

// "Abrir", then "Sempre" (when offered), allow and deny, each with its key.
// While the answer is being confirmed the row takes no clicks.
Item {
    id: root

    required property DecisionPromptModel model

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    // The entries, as a new row would make them (see DecisionPrompt).
    function arrivals() {
        return [openButtonArrival, alwaysSlotArrival, allowSlotArrival, denySlotArrival]
    }

    RowLayout {
        id: row
        anchors.fill: parent
        spacing: 8

        CapsuleButton {
            id: openButton
            objectName: "openButton"
            visible: root.model.openShown
            kind: "quiet"
            text: "Abrir"
            onClicked: root.model.openTask()
            ArriveIn { id: openButtonArrival; target: openButton; index: 2 }
        }

        Item { Layout.fillWidth: true }

        // The entry moves the slot; the button keeps its own fade for the answer.
        Item {
            id: alwaysSlot
            visible: root.model.alwaysShown
            implicitWidth: alwaysButton.implicitWidth
            implicitHeight: alwaysButton.implicitHeight
            CapsuleButton {
                id: alwaysButton
                anchors.fill: parent
                objectName: "alwaysButton"
                kind: "secondary"
                text: "Sempre"
                opacity: root.model.alwaysOpacity
                Behavior on opacity { MotionAnimation { motion: Motion.snappy } }
                ToolTip.visible: hovered
                ToolTip.text: root.model.alwaysTooltip
                contentItem: KeyedLabel {
                    title: "Sempre"
                    doneTitle: "Sempre"
                    keys: root.model.alwaysKeys
                    font: alwaysButton.font
                }
                onClicked: root.model.answer("always")
            }
            ArriveIn { id: alwaysSlotArrival; target: alwaysSlot; index: 3 }
        }

        Item {
            id: allowSlot
            implicitWidth: allowButton.implicitWidth
            implicitHeight: allowButton.implicitHeight
            CapsuleButton {
                id: allowButton
                anchors.fill: parent
                objectName: "allowButton"
                kind: "approve"
                text: root.model.allowDone ? root.model.doneTitle(root.model.allowTitle) : root.model.allowTitle
                opacity: root.model.allowOpacity
                Behavior on opacity { MotionAnimation { motion: Motion.snappy } }
                ToolTip.visible: hovered
                ToolTip.text: root.model.allowTooltip
                contentItem: KeyedLabel {
                    title: root.model.allowTitle
                    doneTitle: root.model.doneTitle(root.model.allowTitle)
                    keys: root.model.allowKeys
                    done: root.model.allowDone
                    font: allowButton.font
                }
                onClicked: root.model.answer("allow")
            }
            ArriveIn { id: allowSlotArrival; target: allowSlot; index: 4 }
        }

        Item {
            id: denySlot
            implicitWidth: denyButton.implicitWidth
            implicitHeight: denyButton.implicitHeight
            CapsuleButton {
                id: denyButton
                anchors.fill: parent
                objectName: "denyButton"
                kind: "secondary"
                text: root.model.denyDone ? root.model.doneTitle(root.model.denyTitle) : root.model.denyTitle
                opacity: root.model.denyOpacity
                Behavior on opacity { MotionAnimation { motion: Motion.snappy } }
                ToolTip.visible: hovered
                ToolTip.text: root.model.denyTooltip
                contentItem: KeyedLabel {
                    title: root.model.denyTitle
                    doneTitle: root.model.doneTitle(root.model.denyTitle)
                    keys: root.model.denyKeys
                    done: root.model.denyDone
                    font: denyButton.font
                }
                onClicked: root.model.answer("deny")
            }
            ArriveIn { id: denySlotArrival; target: denySlot; index: 5 }
        }
    }

    // The confirmation: the row stays as it is and takes no clicks.
    Item {
        anchors.fill: parent
        visible: root.model.answered
        Accessible.ignored: true

        MouseArea {
            objectName: "answeredShield"
                anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.AllButtons
        }
    }
}
