import QtQuick
import Varnel.Design
import Varnel.Screens

// The sheet's inside for one agent profile: head, a scrolling body and the
// foot, 460 points wide, 490 high (680 with "Avançado" open). Every control
// edits the draft; only "Salvar" stores it. `closeRequested` asks the sheet
// to close (saved, removed or cancelled).
Item {
    id: root
    objectName: "profileEditor"

    readonly property ProfileEditorModel editor: ProfileEditorModel {}
    property string avatar
    signal closeRequested()

    function edit(profile: var) {
        editor.edit(profile)
        focusLater.restart()
    }
    // A new profile starts with the cursor in its name, once the sheet is up.
    Timer {
        id: focusLater
        interval: 0
        onTriggered: {
            if (root.editor.isNew)
                header.nameField.forceActiveFocus()
            else
                root.forceActiveFocus()
        }
    }

    width: 460
    height: editor.showAdvanced ? 680 : 490
    Behavior on height { MotionAnimation { motion: Motion.spring(0.25, 0.85) } }
    Keys.onEscapePressed: root.closeRequested()
    Keys.onReturnPressed: root.editor.save()

    Connections {
        target: root.editor
        function onCloseRequested() { root.closeRequested() }
    }

    EditorHeader {
        id: header
        editor: root.editor
        avatar: root.avatar
    }

    Flickable {
        id: body
        objectName: "editorBody"
        anchors.top: header.bottom
        anchors.bottom: footer.top
        width: parent.width
        clip: true
        contentHeight: form.height + 16
        boundsBehavior: Flickable.StopAtBounds
        Behavior on contentY { MotionAnimation { id: contentMotion; motion: Motion.gentle } }

        Column {
            id: form
            x: 24
            width: root.width - 48
            spacing: 18

            FormField {
                width: form.width
                label: "Conta"
                MonoField {
                    objectName: "editorAccount"
                    width: form.width
                    mono: false
                    text: root.editor.account
                    placeholderText: "Ex.: pessoal, trabalho"
                    Accessible.name: "Conta"
                    onEdited: value => root.editor.account = value
                }
            }
            EditorPlan { width: form.width; editor: root.editor }
            FormField {
                width: form.width
                label: "Bom em"
                MonoField {
                    objectName: "editorStrengths"
                    width: form.width
                    mono: false
                    text: root.editor.strengths
                    placeholderText: "Ex.: frontend, testes, revisar código"
                    Accessible.name: "Bom em"
                    onEdited: value => root.editor.strengths = value
                }
            }
            EditorLimits { width: form.width; editor: root.editor }
            EditorAdvanced {
                id: advanced
                objectName: "editorAdvancedSection"
                width: form.width
                editor: root.editor
                visible: opacity > 0
                opacity: root.editor.showAdvanced ? 1 : 0
                Behavior on opacity { MotionAnimation { motion: Motion.spring(0.25, 0.85) } }
            }
        }
    }

    // Opening "Avançado" brings the section's foot into view once the sheet
    // has grown; closing it does not scroll.
    Connections {
        target: root.editor
        function onChanged() {
            if (root.editor.showAdvanced !== root.advancedShown) {
                root.advancedShown = root.editor.showAdvanced
                if (root.advancedShown)
                    reveal.restart()
            }
            // The question before removing, at the section's foot, too.
            const asking = root.editor.removeQuestion.length > 0
            if (asking !== root.asking) {
                root.asking = asking
                if (asking)
                    reveal.restart()
            }
        }
    }
    property bool advancedShown: false
    property bool asking: false
    Timer {
        id: reveal
        interval: 300
        onTriggered: {
            const bottom = advanced.y + advanced.height + 16
            body.contentY = Math.max(0, Math.min(bottom - body.height, body.contentHeight - body.height))
        }
    }
    // Nothing is moving any more (the tests wait for it before clicking).
    readonly property bool settled: !reveal.running && !contentMotion.running
        && height === (editor.showAdvanced ? 680 : 490) && (advanced.opacity === 0 || advanced.opacity === 1)

    Text {
        objectName: "editorError"
        visible: root.editor.error.length > 0
        anchors.bottom: footer.top
        x: 24
        width: root.width - 48
        text: root.editor.error
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.fontFamily
        font.pixelSize: 11
        color: Theme.delText
    }

    EditorFooter {
        id: footer
        anchors.bottom: parent.bottom
        width: parent.width
        editor: root.editor
        onCancelled: root.closeRequested()
    }
}
