import QtQuick
import Varnel.Design

// A section's caption in upper case, with a count after it when there is
// at least one.
Row {
    id: root

    property string title
    property int count: 0

    spacing: 6

    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: root.title.toUpperCase()
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 11
        font.weight: Font.DemiBold
        font.letterSpacing: 0.6
        color: Theme.text4
        Accessible.role: Accessible.Heading
        Accessible.name: root.title
    }
    Text {
        objectName: root.objectName + "Count"
        visible: root.count >= 1
        anchors.verticalCenter: parent.verticalCenter
        text: String(root.count)
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 11
        font.weight: Font.Medium
        color: Theme.text4
    }
}
