import QtQuick
import QtQuick.Controls
import Varnel.Design

// The small popover composer of the diff rows (a review comment, a redo
// request): a header line, a growing text field, "Cancelar" and the main
// button with its Ctrl ↩ caps. Return in the field submits, Shift+Return
// starts a new line. The text is kept while the popover is dismissed from
// outside; "Cancelar" and a submit empty it (the owner does).
Popup {
    id: root

    property string header
    property string placeholder
    property string actionText
    property bool actionEnabled: true
    property alias text: field.text
    // objectName prefix of the field and buttons ("comment", "redo").
    property string namePrefix: "composer"

    signal submitted()
    signal cancelled()

    width: 340
    padding: 14
    // kept inside the window
    margins: 8
    modal: false
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
    onOpened: field.forceActiveFocus()

    background: Rectangle {
        color: Theme.raised
        radius: 12
        border.color: Theme.hairline
    }

    // the popup's content (not its contentItem, which is made late)
    Column {
        width: root.availableWidth
        spacing: 10

        Text {
            objectName: root.namePrefix + "Header"
            width: parent.width
            text: root.header
            textFormat: Text.PlainText
            font.family: Theme.monoFamily
            font.pixelSize: 11
            color: Theme.text4
            elide: Text.ElideMiddle
        }

        Rectangle {
            width: parent.width
            radius: 8
            color: Theme.well
            // from two to five lines, then it scrolls
            height: Math.min(Math.max(field.implicitHeight, 2 * fieldMetrics.height + 16), 5 * fieldMetrics.height + 16)

            FontMetrics { id: fieldMetrics; font: field.font }

            ScrollView {
                anchors.fill: parent
                TextArea {
                    id: field
                    objectName: root.namePrefix + "Field"
                    padding: 8
                    placeholderText: root.placeholder
                    placeholderTextColor: Theme.text4
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.Wrap
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    color: Theme.text
                    background: null
                    Accessible.role: Accessible.EditableText
                    Accessible.name: root.placeholder
                    Keys.onPressed: (event) => {
                        if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter)
                            return;
                        if (event.modifiers & Qt.ShiftModifier)
                            return;
                        event.accepted = true;
                        root.submitted();
                    }
                }
            }
        }

        Row {
            anchors.right: parent.right
            spacing: 8

            CapsuleButton {
                objectName: root.namePrefix + "Cancel"
                kind: "quiet"
                text: "Cancelar"
                Accessible.role: Accessible.Button
                onClicked: root.cancelled()
            }
            CapsuleButton {
                id: action
                objectName: root.namePrefix + "Send"
                kind: "primary"
                text: root.actionText
                enabled: root.actionEnabled
                Accessible.role: Accessible.Button
                Accessible.name: root.actionText
                onClicked: root.submitted()
                contentItem: Row {
                    spacing: 6
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.actionText
                        font: action.font
                        color: Theme.text
                    }
                    Keycap {
                        anchors.verticalCenter: parent.verticalCenter
                        keys: ["Ctrl", "↩"]
                        size: 9
                    }
                }
            }
        }
    }
}
