import QtQuick
import Varnel.Design

// The ring a control shows while it has the keyboard's focus: an accent
// outline just outside the shape it surrounds. Fill the shape and give its
// radius; the ring keeps a small gap around it.
Rectangle {
    property real shapeRadius: 0

    anchors.margins: -3
    radius: shapeRadius + 3
    color: "transparent"
    border.width: 2
    border.color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.75)
}
