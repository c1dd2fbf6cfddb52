import QtQuick
import Varnel.Design

// Rounds a page's corners and draws its border: the corners outside the
// rounded frame are painted in the colour behind the page (cheaper than
// masking the web view), then a hairline follows the frame.
Item {
    id: root

    property real radius: 10
    property color backdrop: Theme.panel

    clip: true

    Rectangle {
        // A border as wide as the radius, whose inner edge is the frame:
        // only its corners fall inside the clip.
        x: -root.radius
        y: -root.radius
        width: root.width + 2 * root.radius
        height: root.height + 2 * root.radius
        radius: 2 * root.radius
        color: "transparent"
        border.width: root.radius
        border.color: root.backdrop
        visible: root.radius > 0
        antialiasing: true
    }
    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: "transparent"
        border.width: 1
        border.color: Theme.hairline
        antialiasing: true
    }
}
