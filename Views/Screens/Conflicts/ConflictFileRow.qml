import QtQuick
import QtQuick.Controls
import Varnel.Design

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
    leftPadding: 8
    rightPadding: 8
    topPadding: 5
    bottomPadding: 5
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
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
    contentItem: Row {
        spacing: 6
        SymbolIcon {
            objectName: "conflictFileIcon"
            anchors.verticalCenter: parent.verticalCenter
            symbol: root.done ? "checkmark.circle.fill" : "exclamationmark.circle"
            size: 12
            color: root.done ? Theme.green : Theme.amber
        }
        Text {
            width: root.availableWidth - 18
            text: root.name
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            maximumLineCount: 1
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.text
        }
    }

    FocusRing {
        objectName: "focusRing"
        anchors.fill: parent
        shapeRadius: (root.background as Rectangle)?.radius ?? 0
        visible: root.visualFocus
    }
}
