import QtQuick
import Varnel.Design
import Varnel.Screens

// One plan-limit window of a usage row: its title, the bar with the time
// marker, the used percentage and the time until it renews.
Row {
    id: root

    property string title
    property real used: NaN
    property real marker: NaN
    property string percent
    property bool high: false
    property string reset

    spacing: 8
    height: 16

    Text {
        width: 44
        text: root.title
        textFormat: Text.PlainText
        font.family: Theme.monoFamily
        font.pixelSize: 11
        color: Theme.text4
        anchors.verticalCenter: parent.verticalCenter
    }
    UsageBar {
        width: Math.max(0, root.width - 44 - 34 - 50 - 3 * root.spacing)
        height: 4
        used: root.used
        marker: root.marker
        anchors.verticalCenter: parent.verticalCenter
    }
    Text {
        objectName: "trayUsagePercent"
        width: 34
        horizontalAlignment: Text.AlignRight
        text: root.percent
        textFormat: Text.PlainText
        font.family: Theme.monoFamily
        font.pixelSize: 11
        color: root.high ? Theme.delText : Theme.text2
        anchors.verticalCenter: parent.verticalCenter
    }
    Text {
        width: 50
        horizontalAlignment: Text.AlignRight
        text: root.reset
        textFormat: Text.PlainText
        font.family: Theme.monoFamily
        font.pixelSize: 11
        color: Theme.text4
        anchors.verticalCenter: parent.verticalCenter
    }
}
