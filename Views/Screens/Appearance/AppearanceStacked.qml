import QtQuick
import Varnel.Design

// A title (with an optional note at its trailing end) over its control.
Column {
    id: stacked
    property string title
    property string note
    default property alias control: holder.data
    padding: 12
    topPadding: 10
    bottomPadding: 10
    spacing: 8
    Item {
        visible: stacked.title.length > 0
        width: stacked.width - 24
        height: heading.implicitHeight
        Text {
            id: heading
            text: stacked.title
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 13
            font.weight: Font.Medium
            color: Theme.text
        }
        Text {
            objectName: "appearanceNote"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: stacked.note.length > 0
            text: stacked.note
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 11
            color: Theme.text4
        }
    }
    Item {
        id: holder
        width: childrenRect.width
        height: childrenRect.height
    }
}
