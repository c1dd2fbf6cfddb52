import QtQuick
import QtQuick.Controls
import Varnel.Design

// The user's prompt against the trailing edge; a long one shows its
// beginning with a toggle.
Item {
    id: root

    property string text
    property bool longPrompt: false
    property bool expanded: false

    signal toggle()

    implicitHeight: bubble.height

    Rectangle {
        id: bubble
        anchors.right: parent.right
        width: Math.min(root.width - 80, Math.max(body.implicitWidth, more.visible ? more.implicitWidth : 0) + 26)
        height: column.implicitHeight + 18
        radius: 14
        color: Theme.selected

        Column {
            id: column
            x: 13
            y: 9
            width: bubble.width - 26
            spacing: 4

            TextEdit {
                id: body
                objectName: "promptText"
                width: parent.width
                readOnly: true
                selectByMouse: true
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                text: root.text
                font.family: Theme.fontFamily
                font.pixelSize: 13
                color: Theme.text
                selectionColor: Theme.accent
                Accessible.role: Accessible.StaticText
                Accessible.name: root.text
            }
            AbstractButton {
                id: more
                objectName: "promptToggle"
                visible: root.longPrompt
                anchors.right: parent.right
                text: root.expanded ? "Mostrar menos" : "Mostrar tudo"
                implicitWidth: implicitContentWidth
                implicitHeight: implicitContentHeight
                Accessible.role: Accessible.Button
                Accessible.name: text
                onClicked: root.toggle()
                background: Item {}
                contentItem: Text {
                    text: more.text
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                    color: Theme.text4
                }

                FocusRing {
                    objectName: "focusRing"
                    anchors.fill: parent
                    shapeRadius: (more.background as Rectangle)?.radius ?? 0
                    visible: more.visualFocus
                }
            }
        }
    }
}
