import QtQuick
import Varnel.Design

// The bottom-most layer of a window: paints the window backdrop for the
// user's glass level. Linux has no blur behind windows, so "solid" and
// "frosted" give an opaque window in the panel colour, and "glass" and
// "clear" a transparent window (the main content then brings its own glass,
// see WindowGlassContent). The window must be created with an alpha buffer
// for the transparent levels to show the desktop.
Rectangle {
    id: root

    readonly property string level: WindowGlassSetting.level
    readonly property bool seeThrough: WindowGlassSetting.seeThrough

    anchors.fill: parent
    color: seeThrough ? "transparent" : Theme.windowBackground

    function applyToWindow() {
        const w = root.Window.window
        if (w)
            w.color = root.seeThrough ? "transparent" : Theme.windowBackground
    }
    onSeeThroughChanged: applyToWindow()
    Component.onCompleted: applyToWindow()
    Connections {
        target: Theme
        function onDarkChanged() { root.applyToWindow() }
    }
}
