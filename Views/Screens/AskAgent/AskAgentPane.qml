pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The content of the ask-agent sheet: what the page is, which task it goes
// to (a general tab only), the request, and the buttons. The model holds
// the words and the rules; the page's own texts are shown as plain text.
FocusScope {
    id: root

    readonly property AskAgentModel model: AskAgentModel {}

    function cancel() { root.model.cancel() }

    objectName: "askAgentPane"
    implicitWidth: 520
    implicitHeight: column.implicitHeight + 44
    focus: true

    Component.onCompleted: field.forceActiveFocus()

    Keys.onEscapePressed: root.model.cancel()

    Shortcut {
        sequences: ["Ctrl+Return", "Ctrl+Enter"]
        enabled: root.model.canSend
        onActivated: root.model.send()
    }

    Column {
        id: column
        x: 22
        y: 22
        width: root.width - 44
        spacing: 14

        Row {
            spacing: 8
            SymbolIcon {
                objectName: "askSymbol"
                anchors.verticalCenter: parent.verticalCenter
                symbol: root.model.symbol
                size: 15
                color: Theme.accent
            }
            Text {
                objectName: "askHeading"
                anchors.verticalCenter: parent.verticalCenter
                text: root.model.heading
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: Theme.text
            }
        }

        AskPageSummary {
            width: parent.width
            visible: root.model.found
            model: root.model
        }

        Row {
            width: parent.width
            spacing: 10
            visible: root.model.showsPicker
            Text {
                id: pickerLabel
                anchors.verticalCenter: parent.verticalCenter
                text: root.model.pickerLabel
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: Theme.text2
            }
            ComboBox {
                id: picker
                objectName: "askTargetPicker"
                width: parent.width - pickerLabel.width - parent.spacing
                enabled: root.model.pickerEnabled
                model: root.model.targets
                textRole: "label"
                valueRole: "taskId"
                currentIndex: root.model.targetRow
                onActivated: index => {
                    root.model.chooseTarget(index)
                    // the choice broke the binding; the model says what is chosen
                    picker.currentIndex = Qt.binding(() => root.model.targetRow)
                }
                font.family: Theme.fontFamily
                font.pixelSize: 12
                Accessible.name: root.model.pickerLabel
                // Task titles are shown as they were typed, never as markup.
                delegate: ItemDelegate {
                    id: entry
                    required property string label
                    required property int index
                    width: picker.width
                    highlighted: picker.highlightedIndex === entry.index
                    Accessible.name: entry.label
                    contentItem: Text {
                        text: entry.label
                        textFormat: Text.PlainText
                        font: picker.font
                        color: Theme.text
                        elide: Text.ElideRight
                        verticalAlignment: Text.AlignVCenter
                    }
                }
                contentItem: Text {
                    leftPadding: 10
                    rightPadding: picker.indicator ? picker.indicator.width : 0
                    text: picker.displayText
                    textFormat: Text.PlainText
                    font: picker.font
                    color: Theme.text
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                }
                background: Rectangle {
                    implicitHeight: 28
                    radius: 8
                    color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, Theme.dark ? 0.08 : 0.05)
                    border.width: 1
                    border.color: Theme.hairline
                }

                FocusRing {
                    objectName: "focusRing"
                    anchors.fill: parent
                    shapeRadius: (picker.background as Rectangle)?.radius ?? 0
                    visible: picker.visualFocus
                }
            }
        }

        Rectangle {
            objectName: "askRequestBox"
            width: parent.width
            radius: 9
            color: Theme.well
            // from three to six lines, then it scrolls
            height: Math.min(Math.max(field.implicitHeight, 3 * metrics.height + 20), 6 * metrics.height + 20)

            FontMetrics { id: metrics; font: field.font }

            ScrollView {
                anchors.fill: parent
                TextArea {
                    id: field
                    objectName: "askRequestField"
                    padding: 10
                    focus: true
                    text: root.model.request
                    placeholderText: root.model.placeholder
                    placeholderTextColor: Theme.text4
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.Wrap
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    color: Theme.text
                    background: null
                    Accessible.role: Accessible.EditableText
                    Accessible.name: root.model.placeholder
                    onTextChanged: if (root.model.request !== text) root.model.request = text
                    // Ctrl+Return sends from the field too; the field keeps
                    // it from the window's own shortcuts.
                    Keys.onShortcutOverride: event => {
                        event.accepted = (event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                            && (event.modifiers & Qt.ControlModifier)
                    }
                    Keys.onPressed: event => {
                        if ((event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter)
                                || !(event.modifiers & Qt.ControlModifier))
                            return
                        event.accepted = true
                        root.model.send()
                    }
                }
            }
            // The field's ring goes round its box: the scrolling view would cut it.
            FocusRing {
                objectName: "focusRing"
                anchors.fill: parent
                shapeRadius: (parent as Rectangle)?.radius ?? 0
                control: field
            }
        }

        Text {
            objectName: "askHint"
            width: parent.width
            text: root.model.hint
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 11
            color: Theme.text4
        }

        Row {
            anchors.right: parent.right
            spacing: 8
            CapsuleButton {
                objectName: "askCancelButton"
                kind: "secondary"
                text: root.model.cancelText
                onClicked: root.model.cancel()
            }
            CapsuleButton {
                id: sendButton
                objectName: "askSendButton"
                kind: "primary"
                text: root.model.sendText
                enabled: root.model.canSend
                onClicked: root.model.send()
                Accessible.name: root.model.sendText
                contentItem: Text {
                    text: sendButton.text
                    textFormat: Text.PlainText
                    font: sendButton.font
                    // the label keeps the button's size while the spinner shows
                    color: root.model.sending ? "transparent" : Theme.text
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    BusyIndicator {
                        objectName: "askSending"
                        anchors.centerIn: parent
                        width: 14
                        height: 14
                        visible: root.model.sending
                        running: visible
                    }
                }
            }
        }
    }
}
