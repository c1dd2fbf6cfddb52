import QtQuick
import Varnel.Design

// One agent's day: its name, then its tasks, steps and tokens.
Item {
    id: row

    required property string name
    required property string tasksText
    required property string stepsText
    required property string tokensText

    height: 28
    Accessible.role: Accessible.Row
    Accessible.name: name + ", " + tasksText + ", " + stepsText + ", " + tokensText

    Text {
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        width: columns.x - 20
        text: row.name
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.family: Theme.fontFamily
        font.pixelSize: 12
        font.weight: Font.Medium
        color: Theme.text2
    }
    Row {
        id: columns
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10
        Repeater {
            model: [{ text: row.tasksText, width: 72 }, { text: row.stepsText, width: 66 },
                    { text: row.tokensText, width: 92 }]
            delegate: Text {
                required property var modelData
                width: modelData.width
                horizontalAlignment: Text.AlignRight
                text: modelData.text
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 11
                color: Theme.text3
            }
        }
    }
}
