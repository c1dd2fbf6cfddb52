import QtQuick
import Varnel.Design

// A profile's avatar at `size`: its own picture when it has one (read off
// the window's thread), else the default disc with the kind's mark.
Item {
    id: root

    // The picture's address (it changes with every avatar change).
    property string source
    property string agent: "claude"
    property real size: 22

    width: size
    height: size
    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Theme.raised
        border.width: 1
        border.color: Theme.hairline
        visible: picture.status !== Image.Ready
        AgentGlyph {
            anchors.centerIn: parent
            agent: root.agent
            size: root.size * 0.5
        }
    }
    Image {
        id: picture
        objectName: "avatarPicture"
        anchors.fill: parent
        source: root.source
        asynchronous: true
        cache: false
        fillMode: Image.PreserveAspectCrop
        sourceSize.width: root.size * 2
        sourceSize.height: root.size * 2
        visible: status === Image.Ready
    }
}
