pragma ComponentBehavior: Bound
import QtQuick
import Varnel.Design
import Varnel.Screens

// One result: its section's header when it is the section's first row, then
// the row itself (icon, title and subtitle or a found passage, and its keys
// or kind at the end). One click runs its main action. The first twelve rows
// rise into place one after another when they first come.
Column {
    id: root

    required property int index
    required property string itemId
    required property string title
    required property string subtitle
    required property bool monoSubtitle
    required property string symbol
    required property bool hasTask
    required property string agent
    required property bool maestro
    required property string taskId
    required property string snippet
    required property var trailingKeys
    required property string trailingLabel
    required property string header
    required property bool firstSection
    required property bool current
    required property int flatIndex
    required property string spokenName

    signal activated(int row)

    Text {
        visible: root.header !== ""
        leftPadding: 12
        topPadding: root.firstSection ? 6 : 14
        bottomPadding: 5
        text: root.header
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 11
        font.weight: Font.DemiBold
        font.letterSpacing: 0.5
        color: Theme.text4
    }

    Item {
        id: body
        objectName: "paletteRow"
        width: root.width
        height: Math.max(38, texts.implicitHeight + (root.snippet !== "" ? 12 : 0))

        property bool shown: Motion.reduceMotion || root.flatIndex > 11
        opacity: body.shown ? 1 : 0
        transform: Translate { y: body.shown ? 0 : 5; Behavior on y { MotionAnimation { motion: Motion.spring(0.26, 0.86) } } }
        Behavior on opacity { MotionAnimation { motion: Motion.spring(0.26, 0.86) } }
        Timer {
            running: !body.shown
            interval: Math.max(1, root.flatIndex * 30)
            onTriggered: body.shown = true
        }

        Accessible.role: Accessible.Button
        Accessible.name: root.spokenName
        Accessible.onPressAction: root.activated(root.index)

        Rectangle {
            anchors.fill: parent
            radius: 12
            color: root.current ? Theme.selected : "transparent"
        }
        MouseArea {
            anchors.fill: parent
            onClicked: root.activated(root.index)
        }

        // Only the icon the row shows is made (rows are made as the person
        // types): each kind is a repeater of none or one.
        Item {
            id: icon
            x: 10
            width: 24
            height: 24
            anchors.verticalCenter: parent.verticalCenter
            Repeater {
                model: root.hasTask && !root.maestro ? 1 : 0
                delegate: AgentGlyph {
                    anchors.centerIn: parent
                    agent: root.agent
                    size: 18
                }
            }
            Repeater {
                model: root.hasTask && root.maestro ? 1 : 0
                delegate: IslandAvatar {
                    anchors.centerIn: parent
                    taskId: root.taskId
                    size: 22
                }
            }
            Repeater {
                model: root.hasTask ? 0 : 1
                delegate: SymbolIcon {
                    anchors.centerIn: parent
                    symbol: root.symbol
                    size: 13
                    font.weight: Font.Medium
                    color: Theme.text
                }
            }
        }

        PaletteRowTexts {
            id: texts
            x: icon.x + icon.width + 10
            width: trailing.x - 8 - x
            anchors.verticalCenter: parent.verticalCenter
            title: root.title
            subtitle: root.subtitle
            monoSubtitle: root.monoSubtitle
            snippet: root.snippet
        }

        Item {
            id: trailing
            x: parent.width - 10 - width
            width: caps.visible ? caps.implicitWidth : label.implicitWidth
            height: parent.height
            Keycap {
                id: caps
                anchors.verticalCenter: parent.verticalCenter
                visible: root.trailingKeys.length > 0
                keys: root.trailingKeys
                size: 10
            }
            Text {
                id: label
                anchors.verticalCenter: parent.verticalCenter
                visible: !caps.visible
                text: root.trailingLabel
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 11
                color: Theme.text4
            }
        }
    }
}
