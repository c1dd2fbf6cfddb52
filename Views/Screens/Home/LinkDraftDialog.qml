import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// Asks before a link's request replaces what the person is writing: the
// question, the link's request with where it would go, and the two answers.
// It shows while the question is open; Escape keeps the person's text.
Popup {
    id: root

    required property LinkDraftQuestion question

    objectName: "linkDraftQuestion"
    parent: Overlay.overlay
    // Centred over the main panel, where the content is (over the window
    // when it has none).
    readonly property rect box: IslandPlace.sheetBox(Qt.size(parent ? parent.width : 0, parent ? parent.height : 0),
                                                     Qt.size(width, height), Qt.rect(0, 0, 0, 0),
                                                     IslandPlace.panel.width >= 0 && parent ? IslandPlace.panelFor(parent)
                                                                                            : Qt.rect(0, 0, 0, 0))
    x: box.x
    y: box.y
    modal: true
    focus: true
    padding: 22
    width: 424
    closePolicy: Popup.CloseOnEscape
    background: Rectangle {
        color: Theme.panel
        radius: 14
        border.color: Theme.hairline
    }
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.25) }
    // The menus' keys wait while it is up, as behind every sheet.
    onVisibleChanged: Sheets.shown(root, visible)

    Component.onCompleted: if (root.question.asking) root.open()
    Connections {
        target: root.question
        function onAskingChanged() {
            if (root.question.asking)
                root.open()
            else
                root.close()
        }
    }
    // Closed without an answer (Escape): the person's text stays.
    onClosed: if (root.question.asking) root.question.keep()

    contentItem: Column {
        spacing: 12
        Accessible.role: Accessible.Dialog
        Accessible.name: root.question.title
        Text {
            width: parent.width
            text: root.question.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: Theme.text
        }
        Text {
            objectName: "linkDraftMessage"
            width: parent.width
            text: root.question.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 13
            color: Theme.text2
        }
        // The link's request as it came: plain text, never markup.
        Label {
            objectName: "linkDraftOffered"
            width: parent.width
            padding: 8
            text: root.question.offered
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 6
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: 13
            color: Theme.text
            background: Rectangle {
                radius: 8
                color: Theme.well
                border.color: Theme.hairline
            }
        }
        Text {
            objectName: "linkDraftDestination"
            visible: text.length > 0
            width: parent.width
            text: root.question.destination
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.text3
        }
        Row {
            anchors.right: parent.right
            spacing: 8
            CapsuleButton {
                objectName: "linkDraftKeep"
                kind: "secondary"
                text: root.question.keepText
                onClicked: root.question.keep()
            }
            CapsuleButton {
                objectName: "linkDraftReplace"
                kind: "primary"
                text: root.question.replaceText
                onClicked: root.question.replace()
            }
        }
    }
}
