pragma ComponentBehavior: Bound
import QtQuick
import Varnel.Design

// The column titles of a costs table.
Item {
    id: root

    implicitHeight: 22

    Row {
        x: 10
        width: parent.width - 20
        height: parent.height
        spacing: 8
        Item {
            width: parent.width - 70 - 70 - 76 - 24
            height: 1
        }
        Repeater {
            model: [["tokens", 70], ["cache", 70], ["estimado", 76]]
            delegate: Text {
                required property var modelData
                width: modelData[1]
                height: root.height
                text: modelData[0]
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignRight
                verticalAlignment: Text.AlignVCenter
                font.family: Theme.fontFamily
                font.pixelSize: 10
                font.weight: Font.Medium
                color: Theme.text4
            }
        }
    }
}
