import QtQuick
import Varnel.Design
import Varnel.Screens

// The line over the task's page while its agent drives the browser: the
// agent's mark, who is using the browser and what it is doing now. A new
// line cross-fades in place.
Rectangle {
    id: root

    property string agent
    property string title
    property string text

    implicitHeight: 30
    radius: height / 2
    color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.12)
    Accessible.role: Accessible.StaticText
    Accessible.name: root.title + (root.text !== "" ? ": " + root.text : "")

    Row {
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        TeamAvatar {
            agent: root.agent
            size: 18
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            id: who
            objectName: "bannerTitle"
            text: root.title
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pointSize: 11.5 * 0.75
            font.weight: Font.DemiBold
            color: Theme.text2
            anchors.verticalCenter: parent.verticalCenter
        }
        Item {
            width: Math.max(0, parent.width - 18 - who.width - 16)
            height: what.implicitHeight
            anchors.verticalCenter: parent.verticalCenter

            // The line shown, and the one fading out behind it.
            Text {
                id: was
                width: parent.width
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: what.font
                color: Theme.text3
                opacity: 0
            }
            Text {
                id: what
                objectName: "bannerText"
                width: parent.width
                text: root.text
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: Theme.fontFamily
                font.pointSize: 11.5 * 0.75
                color: Theme.text3
                property string shown: ""
                onTextChanged: {
                    was.text = shown
                    shown = text
                    fade.restart()
                }
            }
            ParallelAnimation {
                id: fade
                readonly property var curve: Motion.pick(Motion.easeOut(0.15))
                NumberAnimation { target: what; property: "opacity"; from: 0; to: 1; duration: fade.curve.duration; easing: fade.curve.easing }
                NumberAnimation { target: was; property: "opacity"; from: 1; to: 0; duration: fade.curve.duration; easing: fade.curve.easing }
            }
        }
    }
}
