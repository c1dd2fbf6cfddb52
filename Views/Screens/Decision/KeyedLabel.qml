import QtQuick
import Varnel.Design

// An answer button's label: its title (the past tense once chosen) and,
// until then, the key caps of the shortcut that answers the same way.
Row {
    id: root

    property string title
    property string doneTitle
    property string keys
    property bool done: false
    property color color: Theme.text
    property font font: Qt.font({ family: Theme.fontFamily, pixelSize: 12, weight: Font.Medium })

    spacing: 7

    MorphText {
        anchors.verticalCenter: parent.verticalCenter
        text: root.done ? root.doneTitle : root.title
        font: root.font
        color: root.color
    }

    Keycap {
        id: caps
        anchors.verticalCenter: parent.verticalCenter
        keys: Facts.keycapSplit(root.keys)
        size: 9.5
        Accessible.ignored: true
        visible: opacity > 0
        opacity: root.done ? 0 : 1
        scale: root.done ? 0.8 : 1
        Behavior on opacity { MotionAnimation { motion: Motion.snappy } }
        Behavior on scale { MotionAnimation { motion: Motion.snappy } }
    }
}
