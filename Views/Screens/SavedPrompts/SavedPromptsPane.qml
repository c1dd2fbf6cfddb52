import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The inside of the project's settings: the title, the "Memória do projeto"
// section, the "Pedidos salvos" section with the editor (scrolled when long)
// and the two buttons.
Column {
    id: pane

    required property SavedPromptRowsModel rows
    required property ProjectSettingsDraft draft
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
        text: "Memória do projeto"
        font.family: Theme.fontFamily
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: Theme.text3
    }
    Rectangle {
        width: pane.width - 40
        height: 90
        radius: 8
        color: Theme.well
        ScrollView {
            anchors.fill: parent
            anchors.margins: 6
            TextArea {
                objectName: "projectMemoryEditor"
                text: pane.draft.memory
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                font.family: Theme.monoFamily
                font.pixelSize: 11
                color: Theme.text
                selectionColor: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.35)
                selectedTextColor: Theme.text
                padding: 0
                background: null
                Accessible.name: "Memória do projeto"
                onTextChanged: pane.draft.memory = text
            }
        }
    }
    Text {
        width: pane.width - 40
        text: "Convenções e decisões que todo agente novo recebe (uma por linha), ex.: `- usamos pnpm`, `- nada de any no TypeScript`. O maestro também anota aqui com `varnel memory add`."
        textFormat: Text.MarkdownText
        wrapMode: Text.Wrap
        font.family: Theme.fontFamily
        font.pixelSize: 11
        color: Theme.text4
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
