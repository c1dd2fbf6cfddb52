import QtQuick
import Varnel.Design
import Varnel.Screens

// The editor's foot: the "Avançado" toggle, "Cancelar" and "Salvar".
Item {
    id: root

    required property ProfileEditorModel editor
    signal cancelled()

    implicitHeight: 34 + 32

    PressButton {
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        objectName: "editorAdvanced"
        anchors.left: parent.left
        anchors.leftMargin: 24
        anchors.verticalCenter: parent.verticalCenter
        padding: 0
        Accessible.name: "Avançado"
        Accessible.role: Accessible.CheckBox
        Accessible.checked: root.editor.showAdvanced
        contentItem: Row {
            spacing: 6
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "chevron.right"
                size: 9
                font.weight: Font.Bold
                color: Theme.text3
                rotation: root.editor.showAdvanced ? 90 : 0
                Behavior on rotation { MotionAnimation { motion: Motion.spring(0.25, 0.85) } }
            }
            Text {
                text: "Avançado"
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 12
                font.weight: Font.Medium
                color: Theme.text3
            }
        }
        background: Item {}
        onClicked: root.editor.showAdvanced = !root.editor.showAdvanced
    }

    Row {
        anchors.right: parent.right
        anchors.rightMargin: 24
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        CapsuleButton {
            objectName: "editorCancel"
            text: "Cancelar"
            kind: "secondary"
            onClicked: root.cancelled()
        }
        CapsuleButton {
            objectName: "editorSave"
            text: root.editor.saving ? "Salvando…" : "Salvar"
            kind: "primary"
            enabled: root.editor.canSave
            onClicked: root.editor.save()
        }
    }
}
