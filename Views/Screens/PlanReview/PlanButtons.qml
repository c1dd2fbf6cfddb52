pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel.Design
import Varnel.Screens

// "Abrir" on the left; "Pedir mudanças" and "Aprovar o plano", or while the
// request field is open "Cancelar" and "Mandar pro agente" (Ctrl+Return in
// the field).
Item {
    id: root

    required property PlanReviewModel model
    // The request field should open (true) or close (false).
    signal askingWanted(bool open)

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    RowLayout {
        id: row
        anchors.fill: parent
        spacing: 8

        CapsuleButton {
            id: openButton
            objectName: "planOpen"
            visible: root.model.openShown
            kind: "quiet"
            text: "Abrir"
            Accessible.role: Accessible.Button
            onClicked: root.model.openTask()
            ArriveIn { target: openButton; index: 1 }
        }

        Item { Layout.fillWidth: true }

        CapsuleButton {
            id: changesButton
            objectName: "planChanges"
            visible: !root.model.asking
            kind: "secondary"
            text: "Pedir mudanças"
            Accessible.role: Accessible.Button
            Accessible.description: root.model.changesHelp
            ToolTip.visible: hovered
            ToolTip.text: root.model.changesHelp
            onClicked: root.askingWanted(true)
            ArriveIn { target: changesButton; index: 2 }
        }
        CapsuleButton {
            id: approveButton
            objectName: "planApprove"
            visible: !root.model.asking
            kind: "approve"
            text: "Aprovar o plano"
            Accessible.role: Accessible.Button
            Accessible.description: root.model.approveHelp
            ToolTip.visible: hovered
            ToolTip.text: root.model.approveHelp
            onClicked: root.model.approve()
            ArriveIn { target: approveButton; index: 3 }
        }

        CapsuleButton {
            objectName: "planCancel"
            visible: root.model.asking
            kind: "quiet"
            text: "Cancelar"
            Accessible.role: Accessible.Button
            onClicked: root.askingWanted(false)
        }
        CapsuleButton {
            id: sendButton
            objectName: "planSend"
            visible: root.model.asking
            kind: "primary"
            text: "Mandar pro agente"
            enabled: root.model.canSend
            Accessible.role: Accessible.Button
            Accessible.name: "Mandar pro agente"
            onClicked: root.model.sendChanges()
            contentItem: Row {
                spacing: 6
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: sendButton.text
                    textFormat: Text.PlainText
                    font: sendButton.font
                    color: Theme.text
                }
                Keycap {
                    anchors.verticalCenter: parent.verticalCenter
                    keys: Facts.keycapSplit(root.model.sendKeys)
                    size: 9
                }
            }
        }
    }
}
