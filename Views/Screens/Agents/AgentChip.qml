import QtQuick
import Varnel.Design

// An agent kind's mark in a rounded square of side `size`.
Rectangle {
    id: root

    property string agent: "claude"
    property real size: 40
    property bool dimmed: false

    width: size
    height: size
    radius: size * 0.28
    color: Theme.well
    border.width: 1
    border.color: Theme.hairline
    opacity: dimmed ? 0.5 : 1
    Accessible.ignored: true

    BrandLogo {
        anchors.centerIn: parent
        agent: root.agent
        size: root.size * 0.55
    }
}
