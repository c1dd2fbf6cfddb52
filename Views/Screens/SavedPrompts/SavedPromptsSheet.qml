import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The project's settings while they hold only the saved prompts: open
// while the store edits a project's settings; "Salvar" stores the rows,
// "Cancelar" (or Escape) drops the edits. The window root places it once.
SheetPopup {
    id: root

    readonly property SavedPromptRowsModel rows: SavedPromptRowsModel { followsEditing: true }

    objectName: "savedPromptsSheet"
    shown: rows.editing
    onClosed: rows.finishEditing()

    contentItem: SettingsPane {
        rows: root.rows
        onSaveRequested: {
            root.rows.save()
            root.rows.finishEditing()
        }
        onCancelRequested: root.rows.finishEditing()
    }

    // The inside: the title, the "Pedidos salvos" section with the editor
    // (scrolled when long) and the two buttons.
    component SettingsPane: Column {
        id: pane

        required property SavedPromptRowsModel rows
        signal saveRequested()
        signal cancelRequested()

        padding: 20
        spacing: 12
        width: 560

        Text {
            text: "Ajustes do projeto"
            font.family: Theme.fontFamily
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: Theme.text
        }
        Text {
            text: "Pedidos salvos"
            font.family: Theme.fontFamily
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: Theme.text3
        }
        ScrollView {
            id: scroller
            width: pane.width - 40
            height: Math.min(editor.implicitHeight, 360)
            contentWidth: availableWidth
            SavedPromptsEditor {
                id: editor
                width: scroller.availableWidth
                rows: pane.rows
            }
        }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 20
            spacing: 8
            CapsuleButton {
                objectName: "sheetCloseButton_projectSettings"
                kind: "secondary"
                text: "Cancelar"
                onClicked: pane.cancelRequested()
            }
            CapsuleButton {
                objectName: "savedPromptsSave"
                kind: "primary"
                text: "Salvar"
                onClicked: pane.saveRequested()
            }
        }
    }
}
