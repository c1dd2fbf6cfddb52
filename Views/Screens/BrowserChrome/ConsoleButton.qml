import QtQuick
import Varnel.Design
import Varnel.Screens

// The console toggle: a filled circle while the console shows, and the
// page's error count on its corner. The badge takes no clicks: a click on it
// reaches the button.
IconButton {
    id: root

    required property BrowserToolbarModel model
    property bool shown
    signal toggled()

    symbol: "terminal"
    help: model.consoleHelp
    size: 28
    // The whole square takes clicks, the badge's corner too.
    containmentMask: null
    background: Rectangle {
        radius: width / 2
        color: root.shown ? Theme.selected : root.hovered ? Theme.hover : "transparent"
    }
    onClicked: root.toggled()

    Rectangle {
        objectName: "errorBadge"
        visible: root.model.errorBadge !== ""
        x: root.width - width + 3
        y: -2
        width: badgeText.implicitWidth + 8
        height: badgeText.implicitHeight + 2
        radius: height / 2
        color: Qt.rgba(Theme.red.r, Theme.red.g, Theme.red.b, 0.85)
        Accessible.ignored: true

        Text {
            id: badgeText
            objectName: "errorBadgeText"
            anchors.centerIn: parent
            text: root.model.errorBadge
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 9
            font.weight: Font.Bold
            color: "white"
        }
    }
}
