import QtQuick
import Varnel.Design

// One count of the team dock: a coloured dot (faded at zero) and the count
// with its label.
Row {
    id: root

    property int count: 0
    property string text
    property color dotColor: Theme.blue

    spacing: 5
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: 6
        height: 6
        radius: 3
        color: root.count >= 1 ? root.dotColor : Qt.rgba(Theme.text4.r, Theme.text4.g, Theme.text4.b, 0.5)
    }
    Text {
        objectName: "statText"
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 12
        color: root.count >= 1 ? Theme.text2 : Theme.text4
    }
}
