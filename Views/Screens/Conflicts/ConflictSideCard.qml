import QtQuick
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
    padding: 8
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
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
        // A choice settles in with the quick spring (reduced motion: a fade).
        Behavior on color { MotionColorAnimation { motion: Motion.snappy } }
        Behavior on border.color { MotionColorAnimation { motion: Motion.snappy } }
    }
    contentItem: Column {
        spacing: 4
        Item {
            width: root.availableWidth
            height: 14
            Text {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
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
            width: root.availableWidth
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
