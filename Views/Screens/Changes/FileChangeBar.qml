import QtQuick
import Varnel.Design

// A thin bar split in the share of added (green) and deleted (red) lines;
// a faint track when neither.
Item {
    id: root

    property int added: 0
    property int deleted: 0
    readonly property int total: added + deleted

    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.10)
    }
    Rectangle {
        width: root.total > 0 ? root.width * root.added / root.total : 0
        height: parent.height
        radius: height / 2
        color: Theme.addText
    }
    Rectangle {
        x: root.width - width
        width: root.total > 0 ? root.width * root.deleted / root.total : 0
        height: parent.height
        radius: height / 2
        color: Theme.delText
    }
}
