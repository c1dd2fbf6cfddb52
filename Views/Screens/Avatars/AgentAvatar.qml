import QtQuick
import Varnel.Design
import Varnel.Screens

// One agent's avatar at `size`. A picture with transparency stands free and,
// while motion is live, breathes, hops or fidgets with `mood`, plays the
// moment it is given, blinks and leans toward the pointer; still, it keeps
// its shadow. Any other picture, or none, sits in a circle with the mood as a
// ring around it.
Item {
    id: root

    property string profileId
    property string agent: "claude"
    property bool maestro: false
    // A picture file to show instead of the agent's own (a gallery entry).
    property string file
    property int version: 0
    property real size: 28
    property string mood: "idle"
    property string momentId
    property string momentKind
    property date momentDate
    property bool live: Motion.live && !Motion.reduceMotion
    // Moving frames drawn in a small window of its own (see AvatarLayer):
    // only where nothing is drawn over the avatar.
    property bool ownWindow: false

    readonly property color tint: Theme[AvatarRules.tintToken(agent, maestro)]
    readonly property bool free: picture.free
    readonly property string pictureStatus: picture.pictureStatus
    readonly property int lidCount: picture.lidCount
    readonly property bool moving: picture.moving
    readonly property bool circled: !picture.free

    implicitWidth: size
    implicitHeight: size
    width: size
    height: size
    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        visible: root.circled && picture.pictureStatus === "none"
        radius: width / 2
        color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.18)
        SymbolIcon {
            anchors.centerIn: parent
            symbol: AvatarRules.placeholderSymbol(root.agent, root.maestro)
            size: root.size * 0.42
            font.weight: Font.DemiBold
            color: root.tint
        }
    }

    AvatarLayer {
        id: picture
        objectName: "avatarLayer"
        anchors.centerIn: parent
        width: free ? canvas : root.size
        height: width
        size: root.size
        profileId: root.profileId
        agent: root.agent
        maestro: root.maestro
        file: root.file
        version: root.version
        mood: root.mood
        live: root.live
        reduceMotion: Motion.reduceMotion
        tint: root.tint
        amber: Theme.amber
        momentId: root.momentId
        momentKind: root.momentKind
        momentDate: root.momentDate
        ownWindow: root.ownWindow
    }

    // The circled variant's edge and mood ring.
    Rectangle {
        anchors.fill: parent
        visible: root.circled
        radius: width / 2
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.1)
    }
    SpinningRing {
        anchors.centerIn: parent
        visible: root.circled && root.mood === "working"
        color: root.tint
        diameter: AvatarRules.workingRingDiameter(root.size)
        live: root.live
    }
    Rectangle {
        readonly property real grow: AvatarRules.waitingRingGrow(root.size)
        anchors.centerIn: parent
        visible: root.circled && root.mood === "waiting"
        width: root.size + 2 * grow
        height: width
        radius: width / 2
        color: "transparent"
        border.width: AvatarRules.waitingRingWidth(root.size)
        border.color: Theme.amber
    }
}
