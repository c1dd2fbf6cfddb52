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
            Accessible.role: Accessible.Heading
            Accessible.name: text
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
    // Whatever takes the keyboard inside the sections (by Tab, a click, or
    // a screen reader's focus) is scrolled into view with the least
    // movement, so every control of the long column can be reached.
    readonly property Item focused: pane.Window.activeFocusItem
    onFocusedChanged: pane.reveal(pane.focused)
    function reveal(item: Item) {
        let inside = item
        while (inside && inside !== sections)
            inside = inside.parent
        if (!inside || item === sections)
            return
        // A group that belongs together (an editor with its buttons) comes
        // into view whole.
        for (let up = item; up && up !== sections; up = up.parent) {
            if (up.keepsTogether === true) {
                item = up
                break
            }
        }
        const flick = scroller.contentItem as Flickable
        if (!flick)
            return
        const top = item.mapToItem(sections, 0, 0).y - 8
        const bottom = top + Math.min(item.height + 16, flick.height)
        let y = flick.contentY
        if (top < y)
            y = top
        else if (bottom > y + flick.height)
            y = bottom - flick.height
        flick.contentY = Math.max(0, Math.min(y, flick.contentHeight - flick.height))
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
            id: sections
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
