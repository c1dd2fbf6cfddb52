import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The editor's grouped box: how many tasks at once, and whether the agent
// edits files without asking.
Rectangle {
    id: root

    required property ProfileEditorModel editor

    height: box.height
    radius: 12
    color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.04)

    Column {
        id: box
        x: 14
        width: root.width - 28
        Item {
            width: box.width
            height: 44
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Tarefas ao mesmo tempo"
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 13
                color: Theme.text2
            }
            Counter {
                objectName: "editorParallel"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                value: root.editor.maxParallel
                from: 1
                to: 8
                accessibleName: "Tarefas ao mesmo tempo"
                onEdited: value => root.editor.maxParallel = value
            }
        }
        Rectangle { width: box.width; height: 1; color: Theme.hairline }
        Item {
            width: box.width
            height: edits.implicitHeight + 20
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: box.width - edits.width - 12
                spacing: 2
                Text {
                    text: "Editar arquivos sem perguntar"
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    color: Theme.text2
                }
                Text {
                    width: parent.width
                    text: "Comandos e instalações continuam pedindo sua aprovação."
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                    color: Theme.text4
                }
            }
            Switch {
                id: edits
                objectName: "editorEditsAlone"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                checked: root.editor.editsAlone
                Accessible.name: "Editar arquivos sem perguntar"
                onToggled: root.editor.editsAlone = checked
            }
        }
    }
}
