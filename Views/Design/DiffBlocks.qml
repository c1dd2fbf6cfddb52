pragma ComponentBehavior: Bound

import QtQuick
import Varnel.Design

// Five small squares that show the share of added (green) and deleted (red)
// lines of a change at a glance. The squares are made once it first shows:
// many wait hidden (one in each task row).
Row {
    id: root

    property int added: 0
    property int deleted: 0
    property real block: 7
    readonly property var split: Facts.diffBlocksSplit(added, deleted)

    spacing: 1.5
    Accessible.role: Accessible.StaticText
    Accessible.name: added + " linhas a mais, " + deleted + " a menos"

    property bool squaresMade: visible
    onVisibleChanged: if (visible) squaresMade = true

    Repeater {
        model: root.squaresMade ? 5 : 0
        delegate: Rectangle {
            required property int index
            width: root.block
            height: root.block
            radius: 1.2
            color: index < root.split[0] ? Theme.addText
                : index < root.split[0] + root.split[1] ? Theme.delText
                : Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.12)
        }
    }
}
