import QtQuick
import Varnel.Design

// A day's heading, pinned while its steps scroll under it: the day's name
// and, on the right, its step count and line totals. Opaque, so rows
// scrolling under it do not show through.
Rectangle {
    id: root

    property string heading
    property string detail

    objectName: "timelineDay"
    height: 32
    color: Theme.panel
    Accessible.role: Accessible.Heading
    Accessible.name: heading

    Text {
        x: 8
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 4
        text: root.heading
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 11
        font.weight: Font.DemiBold
        color: Theme.text3
    }
    Text {
        objectName: "timelineDayDetail"
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 4
        text: root.detail
        textFormat: Text.PlainText
        font.family: Theme.monoFamily
        font.pixelSize: 11
        color: Theme.text4
    }
}
