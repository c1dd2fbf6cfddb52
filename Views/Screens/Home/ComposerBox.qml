import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The composer box: the request's text with its placeholder and hint, the
// agents it mentions, the at-sign or slash pop-up, and the bottom row
// (plus menu, attached recipe and issue, the send shortcut or a spinner,
// the microphone and the send button). Everything it shows and does goes
// through `home`; it keeps nothing of its own.
Item {
    id: root

    property HomeModel home: null
    // The dictation service (listening, start(callback), stop()), or null
    // while the computer has none.
    property var dictation: null

    readonly property ComposerBoxModel box: ComposerBoxModel {
        home: root.home
        listening: root.dictation !== null && root.dictation.listening === true
    }
    // The pop-ups and the mention row of the composer (HomeModel.popups).
    readonly property var popups: home ? home.popups : null
    readonly property bool creating: Store.creating === true
    readonly property bool canSend: home !== null && home.canSend

    implicitHeight: content.implicitHeight
    implicitWidth: 560
    onHomeChanged: editor.follow()

    // "Novo pedido" puts the keyboard in the request field, whether it
    // brought the home screen up or found it shown (the screen is put in
    // place first, so the field is taken on the next turn).
    function takeFocusRequest() {
        if (root.home && root.home.takeFocusRequest())
            editor.forceActiveFocus()
    }
    function takeKeyboard() {
        editor.forceActiveFocus(Qt.OtherFocusReason)
    }
    Component.onCompleted: focusLater.start()
    Timer {
        id: focusLater
        interval: 0
        onTriggered: root.takeFocusRequest()
    }
    Connections {
        target: root.home
        function onFocusRequested() { root.takeFocusRequest() }
    }

    // The composer hides its pop-ups while dictation listens, and a send
    // stops a listening dictation.
    Binding {
        target: root.home
        property: "dictating"
        value: root.box.listening
        when: root.home !== null
    }
    Connections {
        target: root.home
        function onDictationStopRequested() {
            root.box.leave(root.dictation)
        }
    }
    // Leaving the home screen stops dictation.
    Component.onDestruction: root.box.leave(root.dictation)

    // Ctrl+Return sends, from anywhere on a shown home screen.
    Shortcut {
        sequences: ["Ctrl+Return", "Ctrl+Enter"]
        enabled: root.visible && root.canSend
        onActivated: root.home.send()
    }

    // The light behind the box while the person dictates or a request is
    // being made.
    VoiceGlow {
        anchors.fill: parent
        listening: root.box.listening
        processing: root.creating
        cornerRadius: 26
    }

    Rectangle {
        objectName: "composerGlass"
        anchors.fill: parent
        radius: 26
        color: Qt.rgba(Theme.raised.r, Theme.raised.g, Theme.raised.b, Theme.dark ? 0.72 : 0.82)
        border.width: 1
        border.color: Theme.hairline
    }
    // The request field's ring goes round the whole box it writes in.
    FocusRing {
        objectName: "focusRing"
        anchors.fill: parent
        shapeRadius: 26
        control: editor
    }

    Column {
        id: content
        width: parent.width

        // The text and, while it is empty, the placeholder under it.
        Item {
            width: parent.width
            height: scroller.height + 16 + 6
            Column {
                x: 16 + 5
                y: 16 + editor.topPadding
                spacing: 5
                visible: root.home !== null && root.home.prompt.length === 0
                Text {
                    objectName: "composerPlaceholder"
                    text: root.box.placeholder
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                    color: Theme.text4
                }
                Text {
                    objectName: "composerHint"
                    visible: !root.box.listening
                    text: "@ chama um agente · / usa um pedido salvo"
                    font.family: Theme.monoFamily
                    font.pixelSize: 11
                    color: Theme.text4
                    opacity: 0.7
                }
            }
            ScrollView {
                id: scroller
                x: 16
                y: 16
                width: parent.width - 32
                height: Math.max(64, Math.min(180, editor.implicitHeight))
                TextArea {
                    id: editor
                    objectName: "composerEditor"
                    focus: true
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.Wrap
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                    color: Theme.text
                    selectionColor: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.35)
                    selectedTextColor: Theme.text
                    leftPadding: 5
                    rightPadding: 5
                    topPadding: 0
                    bottomPadding: 0
                    background: null
                    Accessible.name: "Pedido"
                    onTextChanged: if (root.home && text !== root.home.prompt) root.home.prompt = text
                    // A text put in from elsewhere (a pick, dictation, a
                    // draft) replaces what is shown, the caret at its end.
                    function follow() {
                        const wanted = root.home ? root.home.prompt : ""
                        if (text !== wanted) {
                            text = wanted
                            cursorPosition = length
                        }
                    }
                    Component.onCompleted: follow()
                    Connections {
                        target: root.home
                        function onPromptChanged() { editor.follow() }
                    }
                    Keys.onPressed: (event) => {
                        if (!root.popups)
                            return
                        const k = event.key
                        if (k === Qt.Key_Up || k === Qt.Key_Down || k === Qt.Key_Return || k === Qt.Key_Enter
                                || k === Qt.Key_Tab || k === Qt.Key_Escape)
                            event.accepted = root.popups.popupKey(k, event.modifiers)
                    }
                }
            }
        }

        // The agents the request names.
        Item {
            width: parent.width
            height: mentionRow.shown ? mentionRow.implicitHeight + 8 : 0
            clip: true
            MentionRow {
                id: mentionRow
                readonly property bool shown: root.popups !== null && root.popups.rowShown
                x: 18
                width: parent.width - 36
                popups: root.popups
                opacity: shown ? 1 : 0
                Behavior on opacity { MotionAnimation { motion: Motion.snappy } }
            }
        }

        // The at-sign or the slash pop-up.
        Item {
            id: popupSlot
            readonly property string kind: root.popups ? root.popups.kind : ""
            width: parent.width
            height: kind === "" ? 0 : (kind === "mention" ? mentions.implicitHeight : slashes.implicitHeight) + 8
            MentionSuggestions {
                id: mentions
                objectName: "mentionPopup"
                x: 12
                width: parent.width - 24
                visible: popupSlot.kind === "mention"
                model: root.popups ? root.popups.mentions : null
                box: root.box
                onPicked: (row) => root.popups.pickMention(row)
            }
            SlashSuggestions {
                id: slashes
                objectName: "slashPopup"
                x: 12
                width: parent.width - 24
                visible: popupSlot.kind === "slash"
                model: root.popups ? root.popups.slashes : null
                onPicked: (row) => root.popups.pickSlash(row)
            }
        }

        // Plus menu, tokens, shortcut, microphone and send.
        Item {
            width: parent.width
            height: bottom.height + 10
            Row {
                id: bottom
                x: 10
                width: parent.width - 20
                height: 32
                spacing: 8
                PlusMenuButton {
                    anchors.verticalCenter: parent.verticalCenter
                    home: root.home
                }
                ComposerToken {
                    objectName: "recipeToken"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.box.hasRecipe
                    symbol: root.box.recipeSymbol
                    text: root.box.recipeText
                    help: root.box.recipeHelp
                    onRemoved: root.box.removeRecipe()
                }
                ComposerToken {
                    objectName: "issueToken"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.box.hasIssue
                    symbol: "smallcircle.filled.circle"
                    text: root.box.issueText
                    help: root.box.issueHelp
                    onRemoved: root.box.removeIssue()
                }
            }
            Row {
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.verticalCenter: bottom.verticalCenter
                spacing: 8
                SpinningRingLayer {
                    objectName: "composerSpinner"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.creating
                    diameter: 14
                    color: Theme.text3
                    Accessible.role: Accessible.Animation
                    Accessible.name: "Criando a tarefa"
                }
                Keycap {
                    objectName: "sendKeys"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !root.creating
                    keys: Facts.keycapSplit("Ctrl ↩")
                    size: 10
                    opacity: root.canSend ? 1 : 0.5
                    HoverHandler { id: keysHover }
                    PlainToolTip { visible: keysHover.hovered; text: root.box.sendHelp }
                }
                ComposerRoundButton {
                    objectName: "micButton"
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: root.box.listening ? "mic.fill" : "mic"
                    glyphColor: root.box.listening ? "white" : Theme.text2
                    tint: root.box.listening ? Qt.rgba(1, 0.23, 0.19, 0.85) : "transparent"
                    help: root.box.micHelp
                    enabled: root.dictation !== null
                    onClicked: root.box.pressMic(root.dictation)
                }
                ComposerRoundButton {
                    objectName: "sendButton"
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "arrow.up"
                    bold: true
                    glyphColor: root.canSend ? "white" : Theme.text4
                    tint: root.canSend ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.9) : "transparent"
                    help: root.box.sendHelp
                    enabled: root.canSend
                    onClicked: root.home.send()
                }
            }
        }
    }
}
