import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The editor's "Avançado" section: the command, the account's folder (for
// the kinds that have one), the extra variables, whether the Maestro may
// use the agent, and, for a stored profile, removing it (asking first when
// tasks still use it).
Column {
    id: root

    required property ProfileEditorModel editor

    spacing: 14

    Rectangle { width: root.width; height: 1; color: Theme.hairline }

    FormField {
        width: root.width
        label: "Comando"
        MonoField {
            objectName: "editorCommand"
            width: root.width
            text: root.editor.command
            placeholderText: root.editor.commandPrompt
            Accessible.name: "Comando"
            onEdited: value => root.editor.command = value
        }
    }
    FormField {
        width: root.width
        visible: root.editor.hasFolder
        label: "Pasta da conta"
        hint: root.editor.folderHint
        MonoField {
            objectName: "editorFolder"
            width: root.width
            text: root.editor.configDir
            placeholderText: "~/.claude-trabalho"
            Accessible.name: "Pasta da conta"
            onEdited: value => root.editor.configDir = value
        }
    }
    FormField {
        width: root.width
        label: "Variáveis extras"
        hint: "Uma por linha, CHAVE=valor."
        Rectangle {
            width: root.width
            height: Math.max(2, Math.min(4, env.lineCount)) * 16 + 20
            radius: 10
            color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.06)
            TextArea {
                id: env
                objectName: "editorEnv"
                anchors.fill: parent
                padding: 10
                text: root.editor.extraEnv
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.NoWrap
                font.family: Theme.monoFamily
                font.pixelSize: 12
                color: Theme.text
                selectByMouse: true
                background: Item {}
                Accessible.name: "Variáveis extras"
                onTextChanged: if (text !== root.editor.extraEnv) root.editor.extraEnv = text

                FocusRing {
                    objectName: "focusRing"
                    anchors.fill: parent
                    shapeRadius: 10
                    control: env
                }
            }
        }
    }
    Item {
        width: root.width
        height: enabled.implicitHeight
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "Disponível pro maestro"
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 13
            color: Theme.text2
        }
        Switch {
            id: enabled
            objectName: "editorEnabled"
            anchors.right: parent.right
            checked: root.editor.enabled
            Accessible.name: "Disponível pro maestro"
            onToggled: root.editor.enabled = checked
        }
    }

    PressButton {
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        objectName: "editorRemove"
        visible: !root.editor.isNew && root.editor.removeQuestion.length === 0
        padding: 0
        Accessible.name: "Remover este agente"
        contentItem: Text {
            text: "Remover este agente"
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 13
            color: "#FF6B6B"
        }
        background: Item {}
        onClicked: root.editor.remove()
    }
    // The question when tasks still use the profile.
    Column {
        visible: root.editor.removeQuestion.length > 0
        width: root.width
        spacing: 8
        Text {
            objectName: "editorRemoveQuestion"
            width: root.width
            text: root.editor.removeQuestion
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.text2
        }
        Row {
            spacing: 8
            CapsuleButton {
                objectName: "editorKeep"
                text: "Manter"
                kind: "secondary"
                onClicked: root.editor.keepProfile()
            }
            CapsuleButton {
                objectName: "editorRemoveAnyway"
                text: "Remover mesmo assim"
                kind: "quiet"
                palette.buttonText: "#FF6B6B"
                onClicked: root.editor.confirmRemove()
            }
        }
    }
}
