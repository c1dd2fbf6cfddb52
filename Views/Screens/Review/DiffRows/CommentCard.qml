import QtQuick
import QtQuick.Controls
import Varnel.Design

// One pinned review comment under its line, with a button that removes it.
// A delegate of LineCommentsModel: commentId and text are its roles.
Item {
    id: root

    required property string commentId
    required property string text
    signal removeClicked(string commentId)

    implicitHeight: card.height + 6
    implicitWidth: 640

    Rectangle {
        id: card
        x: 30
        y: 3
        width: Math.max(0, root.width - 60)
        height: row.implicitHeight + 14
        radius: 8
        color: Qt.rgba(Theme.amber.r, Theme.amber.g, Theme.amber.b, 0.12)

        Row {
            id: row
            x: 12
            y: 7
            width: card.width - 24
            spacing: 8

            SymbolIcon {
                id: icon
                symbol: "text.bubble.fill"
                size: 12
                color: Theme.amber
            }
            TextEdit {
                objectName: "commentText"
                width: row.width - icon.width - remove.width - 3 * row.spacing - 8
                text: root.text
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: Theme.text
                Accessible.role: Accessible.StaticText
                Accessible.name: root.text
            }
            Item { width: 8; height: 1 }
            AbstractButton {
                id: remove
                objectName: "removeCommentButton"
                width: 16
                height: 16
                Accessible.role: Accessible.Button
                Accessible.name: "Apagar comentário"
                onClicked: root.removeClicked(root.commentId)
                contentItem: SymbolIcon {
                    symbol: "xmark"
                    size: 9
                    font.weight: Font.Bold
                    color: Theme.text4
                }
                background: null

                FocusRing {
                    objectName: "focusRing"
                    anchors.fill: parent
                    shapeRadius: (remove.background as Rectangle)?.radius ?? 0
                    visible: remove.visualFocus
                }
            }
        }
    }
}
