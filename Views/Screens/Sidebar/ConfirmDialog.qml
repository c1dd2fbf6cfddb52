import QtQuick
import QtQuick.Controls
import Varnel.Design

// A question asked before a project leaves the list: a title, the
// explanation, the action's button and "Cancelar". Either button closes it;
// only the action's button emits `accepted`.
Popup {
    id: root

    property string title
    property string message
    property string actionText
    property bool destructive: false
    // Names the buttons in the tests ("<prefix>Confirm", "<prefix>Cancel").
    property string namePrefix: "confirm"
    signal accepted()

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    padding: 22
    closePolicy: Popup.CloseOnEscape
    background: Rectangle {
        color: Theme.panel
        radius: 14
        border.color: Theme.hairline
    }
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.25) }

    contentItem: Column {
        spacing: 12
        width: 340
        Text {
            width: parent.width
            text: root.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: Theme.text
        }
        Text {
            objectName: root.namePrefix + "Message"
            width: parent.width
            text: root.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 13
            color: Theme.text2
        }
        Row {
            anchors.right: parent.right
            spacing: 8
            CapsuleButton {
                objectName: root.namePrefix + "Cancel"
                kind: "secondary"
                text: "Cancelar"
                onClicked: root.close()
            }
            CapsuleButton {
                objectName: root.namePrefix + "Confirm"
                kind: root.destructive ? "primary" : "secondary"
                text: root.actionText
                onClicked: {
                    root.close()
                    root.accepted()
                }
            }
        }
    }
}
