import QtQuick
import Varnel.Design

// A title (and a detail under it) with its control at the trailing edge.
Item {
    id: line
    property string title
    property string detail
    default property alias control: slot.data
    implicitHeight: Math.max(words.implicitHeight, slot.childrenRect.height) + 18
    Column {
        id: words
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        width: line.width - 24 - slot.childrenRect.width - 8
        spacing: 2
        Text {
            width: parent.width
            text: line.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 13
            font.weight: Font.Medium
            color: Theme.text
        }
        Text {
            width: parent.width
            visible: line.detail.length > 0
            text: line.detail
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 11
            color: Theme.text4
        }
    }
    Item {
        id: slot
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }
}
