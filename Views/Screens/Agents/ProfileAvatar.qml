import QtQuick
import Varnel.Screens

// A profile's avatar at `size`: its own picture when it has one (`source`,
// whose address changes with every avatar change), else its kind's default;
// working while a picture is being generated for it.
Item {
    id: root

    property string source
    property string agent: "claude"
    property bool generating: false
    property real size: 22

    width: size
    height: size
    Accessible.ignored: true

    AgentAvatar {
        // Names the profile's own picture only, so tests can tell it from the default.
        objectName: root.source !== "" ? "avatarPicture" : "avatarDefault"
        anchors.centerIn: parent
        size: root.size
        agent: root.agent
        file: AvatarRules.fileOfUrl(root.source)
        mood: root.generating ? "working" : "idle"
    }
}
