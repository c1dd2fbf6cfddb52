import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The inside of the update sheet: the header, the installed and offered
// releases with the notes, what the updater is doing, and the buttons.
Item {
    id: pane

    required property UpdateSheetModel model

    implicitWidth: 480
    implicitHeight: column.implicitHeight + 44
    Keys.onReturnPressed: pane.model.primary()
    Keys.onEnterPressed: pane.model.primary()

    Column {
        id: column
        x: 22
        y: 22
        width: parent.width - 44
        spacing: 16

        Row {
            width: parent.width
            spacing: 12
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 52
                height: 52
                radius: 12
                color: Theme.well
                SymbolIcon {
                    anchors.centerIn: parent
                    symbol: "arrow.down.circle.fill"
                    size: 30
                    color: Theme.accent
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 64
                spacing: 3
                Text {
                    text: "Atualizar o Varnel"
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 17
                    font.weight: Font.DemiBold
                    color: Theme.text
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Text {
                    width: parent.width
                    text: pane.model.subtitle
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    color: Theme.text3
                }
            }
        }

        Rectangle {
            width: parent.width
            height: rows.implicitHeight + 24
            radius: 12
            color: Theme.well
            Column {
                id: rows
                x: 12
                y: 12
                width: parent.width - 24
                spacing: 6
                UpdateRow {
                    objectName: "updateInstalled"
                    visible: !pane.model.sourceMode
                    label: "Instalada"
                    value: pane.model.installed
                }
                UpdateRow {
                    objectName: "updateOffered"
                    visible: !pane.model.sourceMode && pane.model.offered !== ""
                    label: "Nova"
                    value: pane.model.offered
                }
                UpdateRow {
                    visible: pane.model.sourceMode
                    label: "Código"
                    value: pane.model.sourceFolder
                }
                UpdateRow {
                    visible: pane.model.sourceMode
                    label: "Instalado"
                    value: pane.model.sourceInstalled
                }
                UpdateRow {
                    objectName: "updateSourceNow"
                    visible: pane.model.sourceMode
                    label: "No código"
                    value: pane.model.sourceNow
                }
                UpdateRow {
                    visible: pane.model.sourceMode && pane.model.sourceSubject !== ""
                    label: "Último commit"
                    value: pane.model.sourceSubject
                }
            }
        }

        // The one way to rebuild from a source tree: the person picks it.
        CapsuleButton {
            objectName: "updateChooseFolder"
            kind: "secondary"
            text: "Escolher a pasta do código…"
            enabled: pane.model.canChooseFolder
            onClicked: pane.model.chooseFolder()
        }

        // Choosing a folder is undone here: back to the signed releases.
        CapsuleButton {
            objectName: "updateForgetFolder"
            visible: pane.model.sourceMode
            kind: "secondary"
            text: "Usar as versões publicadas"
            enabled: pane.model.canForgetFolder
            onClicked: pane.model.forgetFolder()
        }

        Text {
            objectName: "updateFolderNotice"
            visible: text !== ""
            width: parent.width
            text: pane.model.folderNotice
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.amber
        }

        UpdateNotes {
            visible: pane.model.showsNotes
            width: parent.width
            notes: pane.model.notes
        }

        Text {
            objectName: "updateUpToDate"
            visible: text !== ""
            width: parent.width
            wrapMode: Text.Wrap
            text: pane.model.sourceMode ? pane.model.sourceUpToDate : pane.model.upToDate
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.text4
        }

        Text {
            objectName: "updateCheckNotice"
            visible: text !== ""
            width: parent.width
            text: pane.model.checkNotice
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.amber
        }

        UpdateStatus {
            visible: pane.model.status !== ""
            width: parent.width
            model: pane.model
        }

        Item {
            width: parent.width
            height: Math.max(buttons.implicitHeight, warning.implicitHeight)
            Text {
                id: warning
                objectName: "updateSessionsWarning"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - buttons.implicitWidth - 12
                visible: text !== ""
                text: pane.model.sessionsWarning
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.fontFamily
                font.pixelSize: 11
                color: Theme.amber
            }
            Row {
                id: buttons
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                CapsuleButton {
                    objectName: "updateClose"
                    kind: "secondary"
                    text: "Fechar"
                    onClicked: pane.model.close()
                }
                CapsuleButton {
                    objectName: "updatePrimary"
                    kind: "primary"
                    text: pane.model.primaryLabel
                    enabled: pane.model.primaryEnabled
                    onClicked: pane.model.primary()
                }
            }
        }
    }
}
