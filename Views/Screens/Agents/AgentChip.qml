import QtQuick
import Varnel.Design

// An agent kind's brand mark in a rounded square of side `size`; dimmed, the
// mark fades and the square stays.
Rectangle {
    id: root

    property string agent: "claude"
    property real size: 40
    property bool dimmed: false

    width: size
    height: size
    radius: size * 0.3
    color: Theme.well
    border.width: 1
    border.color: Theme.hairline
    Accessible.ignored: true

    BrandLogo {
        anchors.centerIn: parent
        agent: root.agent
        size: root.size * 0.55
        opacity: root.dimmed ? 0.6 : 1
    }
}
