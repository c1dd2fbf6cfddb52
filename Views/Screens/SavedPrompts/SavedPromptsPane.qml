import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The inside of the project's settings: the header with the project's
// folder, every section in one scrolled column, and the two buttons.
// "Salvar" waits until the save is on disk; a failed write shows why.
Item {
    id: pane

    required property SavedPromptRowsModel rows
    required property ProjectSettingsDraft draft
    signal saveRequested()
    signal cancelRequested()

    implicitWidth: 620
    implicitHeight: 700
    // Return outside the multi-line editors (which take it for a new line)
    // is "Salvar"; Escape closes the sheet without saving.
    Keys.onReturnPressed: if (!pane.draft.saving) pane.saveRequested()
    Keys.onEnterPressed: if (!pane.draft.saving) pane.saveRequested()

    Row {
        id: header
        x: 24
        y: 24
        width: pane.width - 48
        spacing: 8
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            symbol: "folder"
            color: Theme.text3
        }
        Text {
            id: title
            anchors.verticalCenter: parent.verticalCenter
            text: "Ajustes do projeto"
            font.family: Theme.fontFamily
            font.pixelSize: 17
            font.weight: Font.DemiBold
            color: Theme.text
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: header.width - title.width - 29
            text: pane.draft.path
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            horizontalAlignment: Text.AlignRight
            font.family: Theme.monoFamily
            font.pixelSize: 10
            color: Theme.text4
        }
    }
    ScrollView {
        id: scroller
        objectName: "projectSettingsScroll"
        x: 24
        anchors.top: header.bottom
        anchors.topMargin: 18
        anchors.bottom: buttons.top
        anchors.bottomMargin: 18
        width: pane.width - 48
        contentWidth: availableWidth
        ScrollBar.vertical.policy: ScrollBar.AlwaysOn
        Column {
            width: scroller.availableWidth - 12
            spacing: 18
            bottomPadding: 4
            ProjectSettingsGeneral {
                width: parent.width
                draft: pane.draft
                rows: pane.rows
            }
            ProjectSettingsCopy {
                width: parent.width
                draft: pane.draft
            }
        }
    }
    Row {
        id: buttons
        anchors.right: parent.right
        anchors.rightMargin: 24
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        spacing: 8
        Text {
            anchors.verticalCenter: parent.verticalCenter
            visible: text !== ""
            width: Math.min(implicitWidth, 340)
            text: pane.draft.saveError
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 11
            color: Theme.delText
        }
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
            enabled: !pane.draft.saving
            onClicked: pane.saveRequested()
        }
    }
}
