pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The saved prompts of the open project and of the global library, one
// block per row: "/" and the name, whether it goes to every project, a
// bin, and the text. Edits go to the rows by id; nothing is stored until
// the host saves. The host scrolls it.
Column {
    id: root

    required property SavedPromptRowsModel rows

    spacing: 10

    Repeater {
        model: root.rows
        delegate: Column {
            id: block
            required property string draftId
            required property string name
            required property string text
            required property bool global

            width: root.width
            spacing: 6

            Row {
                spacing: 8
                width: parent.width
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "/"
                    font.family: Theme.monoFamily
                    font.pixelSize: 12
                    color: Theme.text4
                }
                TextField {
                    id: savedPromptNameInput
                    objectName: "savedPromptName"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 160
                    placeholderText: "nome"
                    text: block.name
                    font.family: Theme.monoFamily
                    font.pixelSize: 12
                    color: Theme.text
                    placeholderTextColor: Theme.text4
                    selectionColor: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.35)
                    selectedTextColor: Theme.text
                    leftPadding: 8
                    rightPadding: 8
                    topPadding: 4
                    bottomPadding: 4
                    background: Rectangle {
                        radius: 6
                        color: Theme.well
                        border.width: 1
                        border.color: parent.activeFocus ? Theme.accent : Theme.hairline
                    }
                    Accessible.name: "nome"
                    onTextEdited: root.rows.setName(block.draftId, text)

                    FocusRing {
                        objectName: "focusRing"
                        anchors.fill: parent
                        shapeRadius: (savedPromptNameInput.background as Rectangle)?.radius ?? 0
                        control: savedPromptNameInput
                    }
                }
                CheckBox {
                    id: everywhere
                    objectName: "savedPromptGlobal"
                    anchors.verticalCenter: parent.verticalCenter
                    text: "todos os projetos"
                    checked: block.global
                    font.pixelSize: 11
                    palette.windowText: Theme.text2
                    Accessible.name: text
                    onToggled: root.rows.setGlobal(block.draftId, checked)
                    PlainToolTip {
                        visible: everywhere.hovered
                        text: "Ligado: aparece em qualquer projeto. Desligado: só neste."
                    }
                }
                Item {
                    width: Math.max(0, parent.width - x - bin.width)
                    height: 1
                }
                IconButton {
                    id: bin
                    objectName: "savedPromptDelete"
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "trash"
                    help: "Apagar este pedido"
                    size: 22
                    onClicked: root.rows.remove(block.draftId)
                }
            }

            Rectangle {
                width: parent.width
                height: 64
                radius: 8
                color: Theme.well
                ScrollView {
                    anchors.fill: parent
                    anchors.margins: 6
                    TextArea {
                        id: savedPromptTextInput
                        objectName: "savedPromptText"
                        text: block.text
                        textFormat: TextEdit.PlainText
                        wrapMode: TextEdit.Wrap
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                        color: Theme.text
                        padding: 0
                        background: null
                        Accessible.name: "Texto do pedido /" + block.name
                        // Only what the user types goes back, so a row
                        // refilled from the model never writes itself.
                        onTextChanged: if (activeFocus) root.rows.setText(block.draftId, text)
                    }
                }
                // The field's ring goes round its box: the scrolling view would cut it.
                FocusRing {
                    objectName: "focusRing"
                    anchors.fill: parent
                    shapeRadius: (parent as Rectangle)?.radius ?? 0
                    control: savedPromptTextInput
                }
            }
        }
    }

    CapsuleButton {
        objectName: "savedPromptAdd"
        kind: "quiet"
        text: "Novo pedido salvo"
        onClicked: root.rows.add()
        contentItem: Row {
            spacing: 6
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "plus"
                size: 11
                color: Theme.text
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Novo pedido salvo"
                font.family: Theme.fontFamily
                font.pixelSize: 12
                font.weight: Font.Medium
                color: Theme.text
            }
        }
    }
}
