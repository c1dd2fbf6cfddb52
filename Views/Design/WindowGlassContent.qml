import QtQuick
import Varnel.Design

// Gives its content the window's glass for the "glass" and "clear" levels
// (a tinted translucent backdrop); for every other level the content is left
// as it is.
Item {
    id: root

    default property alias content: holder.data
    readonly property string level: WindowGlassSetting.level

    Rectangle {
        // regular glass: a frosted base under the tint; clear glass: none
        anchors.fill: parent
        visible: root.level === "glass"
        color: Qt.rgba(Theme.panel.r, Theme.panel.g, Theme.panel.b, 0.5)
    }
    Rectangle {
        anchors.fill: parent
        visible: root.level === "glass" || root.level === "clear"
        color: Qt.rgba(Theme.windowBackground.r, Theme.windowBackground.g, Theme.windowBackground.b,
                       root.level === "glass" ? 0.25 : 0.62)
    }
    Item {
        id: holder
        anchors.fill: parent
    }
}
