import QtQuick
import QtQuick.Controls
import Varnel.Design

// The popover that holds an account's detail card, beside what it was
// opened from: below it (arrow on the top edge) or, where the window has no
// room below, above it; or to its trailing side (arrow on the leading edge).
Popup {
    id: root

    // The strip or ring the card belongs to.
    required property Item anchorItem
    // "below" (a strip) or "trailing" (a ring).
    property string side: "below"
    readonly property real gap: 8

    // Whether the card fits under its strip in the window.
    readonly property bool fitsBelow: {
        const win = anchorItem.Window.window
        if (!win)
            return true
        const bottom = anchorItem.mapToItem(null, 0, anchorItem.height).y
        return bottom + gap + implicitHeight <= win.height
    }
    readonly property string arrowEdge: side === "trailing" ? "left" : fitsBelow ? "top" : "bottom"

    // Kept inside the window, clear of its edges, so it never has to shrink.
    readonly property real margin: 8
    readonly property point anchorAt: {
        // Also when the popup's size or the window's changes.
        void (width + height + (anchorItem.Window.window ? anchorItem.Window.window.width : 0))
        return anchorItem.mapToItem(null, 0, 0)
    }
    readonly property real windowWidth: anchorItem.Window.window ? anchorItem.Window.window.width : 1e6
    readonly property real windowHeight: anchorItem.Window.window ? anchorItem.Window.window.height : 1e6

    function within(wanted: real, at: real, size: real, room: real): real {
        return Math.max(margin - at, Math.min(wanted, room - at - size - margin))
    }

    parent: anchorItem
    x: side === "trailing" ? anchorItem.width + gap
        : within((anchorItem.width - width) / 2, anchorAt.x, width, windowWidth)
    y: side === "trailing" ? within((anchorItem.height - height) / 2, anchorAt.y, height, windowHeight)
        : fitsBelow ? anchorItem.height + gap : -height - gap
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent

    // Where the anchor's centre lies along the card's arrow edge.
    property real arrowAt: 0
    onOpened: {
        const centre = anchorItem.mapToItem(background, anchorItem.width / 2, anchorItem.height / 2)
        arrowAt = side === "trailing" ? centre.y : centre.x
    }

    background: Item {
        Rectangle {
            anchors.fill: parent
            radius: 12
            color: Theme.raised
            border.color: Theme.hairline
            border.width: 1
        }
        PopoverArrow {
            edge: root.arrowEdge
            at: root.arrowAt
        }
    }
}
