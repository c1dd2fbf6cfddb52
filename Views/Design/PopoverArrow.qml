import QtQuick
import Varnel.Design

// The small arrow of a popover, pointing from the popover's edge at what it
// was opened from. Put it in the popover's background, after the body, so
// it covers the body's hairline where the two meet; its parent is the
// popover's background (same size as the popover).
//
// `edge` is the popover's side that faces its anchor ("top", "bottom",
// "left", "right"; "" draws nothing); `at` is where along that side the
// anchor lies, in the parent's coordinates, and the arrow keeps clear of the
// rounded corners. `size` is the side of the square whose outer half shows.
Item {
    id: root

    property string edge: "top"
    property real at: 0
    property real size: 12
    property real cornerRadius: 12
    property color fill: Theme.raised
    property color hairline: Theme.hairline

    // How far the tip stands out from the edge.
    readonly property real depth: size * Math.SQRT1_2
    readonly property bool across: edge === "top" || edge === "bottom"
    readonly property real length: across ? (parent ? parent.width : 0) : (parent ? parent.height : 0)
    // The arrow's centre along the edge.
    readonly property real centre: Math.max(cornerRadius + depth,
                                            Math.min(length - cornerRadius - depth, at))

    visible: edge !== "" && length >= 2 * (cornerRadius + depth)
    // The outer half only, plus one pixel over the body's hairline.
    clip: true
    width: across ? 2 * depth : depth + 1
    height: across ? depth + 1 : 2 * depth
    x: across ? centre - depth : (edge === "left" ? -depth : (parent ? parent.width : 0) - 1)
    y: across ? (edge === "top" ? -depth : (parent ? parent.height : 0) - 1) : centre - depth

    Rectangle {
        width: root.size
        height: root.size
        rotation: 45
        antialiasing: true
        color: root.fill
        border.width: 1
        border.color: root.hairline
        // The square's centre sits on the popover's edge.
        x: (root.edge === "right" ? 1 : root.depth) - root.size / 2
        y: (root.edge === "bottom" ? 1 : root.depth) - root.size / 2
    }
}
