import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// One conflicted file in the resolver's list: done or open, its name; the
// tooltip is its path. A click shows it on the right.
AbstractButton {
    id: root

    required property int index
    required property string path
    required property string name
    required property bool done
    required property bool current

    signal chosen(int row)

    objectName: "conflictFileRow"
    hoverEnabled: true
    implicitHeight: rowContent.implicitHeight + 10
    Accessible.role: Accessible.ListItem
    Accessible.name: root.path
    Accessible.description: root.done ? "resolvido" : "com conflito"
    Accessible.selected: root.current
    ToolTip.visible: hovered
    ToolTip.text: root.path
    onClicked: root.chosen(root.index)

    background: Rectangle {
        radius: 7
        color: root.current ? Theme.selected : (root.hovered ? Theme.hover : "transparent")
    }
    contentItem: Item {
        Row {
            id: rowContent
            x: 8
            y: 5
            width: root.width - 16
            spacing: 6
            SymbolIcon {
                objectName: "conflictFileIcon"
                anchors.verticalCenter: parent.verticalCenter
                symbol: root.done ? "checkmark.circle.fill" : "exclamationmark.circle"
                size: 12
                color: root.done ? Theme.green : Theme.amber
            }
            Text {
                width: parent.width - 18
                text: root.name
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                maximumLineCount: 1
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: Theme.text
            }
        }
    }
}
