pragma ComponentBehavior: Bound

import QtQuick
import Varnel.Design

// A keyboard shortcut drawn as key caps: Keycap { keys: Facts.keycapSplit("⌘ Enter"); size: 11 }
Row {
    id: root

    property var keys: []
    property real size: 11

    spacing: 2
    Accessible.role: Accessible.StaticText
    Accessible.name: (keys || []).join(" ")

    Repeater {
        model: root.keys
        delegate: Rectangle {
            id: cap
            required property string modelData
            readonly property bool single: modelData.length === 1
                || (modelData.length === 2 && modelData.charCodeAt(0) >= 0xD800 && modelData.charCodeAt(0) < 0xDC00)

            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
            width: Math.max(root.size + 6, label.implicitWidth + (single ? 0 : 8))
            height: root.size + 7
            radius: 4
            color: Qt.rgba(Theme.text.r, Theme.text.g, Theme.text.b, 0.12 * 0.6)
            border.width: 1
            border.color: Qt.rgba(Theme.text.r, Theme.text.g, Theme.text.b, 0.12)

            Text {
                id: label
                anchors.centerIn: parent
                text: cap.modelData
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: root.size
                font.weight: Font.Medium
                color: Theme.text2
            }
        }
    }
}
