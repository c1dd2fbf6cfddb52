import QtQuick
import QtQuick.Controls
import Varnel.Design

// One side of one conflict: its title, a check when chosen, and its lines
// (at most 14 shown). The whole card chooses this side.
PressButton {
    id: root

    property string title
    property string body
    property bool chosen: false
    property color tint: Theme.blue

    pressScale: 0.98
    hoverEnabled: true
    implicitHeight: face.implicitHeight + 16
    Accessible.role: Accessible.RadioButton
    Accessible.name: root.title
    Accessible.description: root.body
    Accessible.checkable: true
    Accessible.checked: root.chosen

    background: Rectangle {
        radius: 8
        color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, root.chosen ? 0.16 : 0.05)
        border.width: 1
        border.color: root.chosen ? Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.6) : Theme.hairline
    }
    contentItem: Item {
        Column {
            id: face
            x: 8
            y: 8
            width: root.width - 16
            spacing: 4
            Item {
                width: parent.width
                height: titleText.implicitHeight
                Text {
                    id: titleText
                    width: parent.width - 16
                    text: root.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: Theme.fontFamily
                    font.pixelSize: 10
                    font.weight: Font.DemiBold
                    color: root.tint
                }
                SymbolIcon {
                    objectName: "conflictSideCheck"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.chosen
                    symbol: "checkmark.circle.fill"
                    size: 11
                    color: root.tint
                }
            }
            Text {
                width: parent.width
                text: root.body
                textFormat: Text.PlainText
                wrapMode: Text.WrapAnywhere
                maximumLineCount: 14
                elide: Text.ElideRight
                font.family: Theme.monoFamily
                font.pixelSize: 11
                color: Theme.text2
            }
        }
    }
}
