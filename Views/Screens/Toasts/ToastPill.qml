pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// One toast: a glass pill with the event's glyph, its text, the agent and
// branch, and the task's avatar. A click opens the task and dismisses the
// toast; the small cross on hover only dismisses it. A muted pill (behind
// the front one) shows only its glass. Linux has no level-change haptic: a
// done or merged toast's drawn glyph is its whole cue.
Item {
    id: root

    required property string flashId
    required property string shownText
    required property string glyph
    required property string symbol
    required property string symbolColor
    required property string agent
    required property string branch
    required property string taskId
    required property bool taskExists
    required property string tooltip
    property bool muted: false

    signal activated()
    signal dismissed()

    readonly property bool hovering: hover.hovered
    readonly property bool showsCross: hovering && !muted

    width: 300
    height: 44

    HoverHandler { id: hover }

    GlassCapsule {
        id: glass
        objectName: "pillGlass"
        anchors.fill: parent
        anchors.margins: -glass.shadowMargin
        shadowMargin: 18
        fillColor: Qt.rgba(Theme.raised.r, Theme.raised.g, Theme.raised.b, 0.94)
        strokeColor: Theme.hairline
        strokeWidth: 1
        shadowColor: Qt.rgba(0, 0, 0, root.muted ? 0.08 : 0.2)
        shadowRadius: 12
        shadowOffsetY: 5
    }

    PressButton {
        id: body
        objectName: "toastPill"
        anchors.fill: parent
        pressScale: 1
        Accessible.role: Accessible.Button
        Accessible.name: root.shownText
        Accessible.description: "Abre a tarefa"
        ToolTip.visible: root.hovering && !root.muted
        ToolTip.delay: 600
        ToolTip.text: root.tooltip
        onClicked: root.activated()

        background: Rectangle {
            radius: height / 2
            color: root.hovering && !root.muted ? Theme.hover : "transparent"
            Behavior on color { ColorAnimation { duration: Motion.wait(120); easing.type: Easing.OutQuad } }
        }

        Item {
            anchors.fill: parent
            opacity: root.muted ? 0 : 1
            Row {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: 13
                anchors.rightMargin: 11
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10

                Item {
                    width: 18
                    height: 18
                    anchors.verticalCenter: parent.verticalCenter
                    DrawnCheck {
                        anchors.centerIn: parent
                        visible: root.glyph === "check"
                        key: root.flashId
                        color: Theme.green
                        scale: 0.82
                    }
                    MergeGlyph {
                        anchors.centerIn: parent
                        visible: root.glyph === "merge"
                        key: root.flashId
                        scale: 0.62
                    }
                    SymbolIcon {
                        anchors.centerIn: parent
                        visible: root.glyph === "symbol"
                        symbol: root.symbol
                        size: 14
                        font.weight: Font.DemiBold
                        color: Theme.tokenFor(root.symbolColor, Theme.dark)
                    }
                }

                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 18 - 10 - (avatar.visible ? 22 + 10 : 0)
                    spacing: 1
                    Text {
                        objectName: "toastText"
                        width: parent.width
                        text: root.shownText
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                        font.weight: Font.Medium
                        color: Theme.text
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    MetaLine {
                        objectName: "toastMeta"
                        width: parent.width
                        parts: [root.agent, root.branch]
                        size: 10
                        color: Theme.text4
                        visible: text.length > 0
                    }
                }

                TaskAvatar {
                    id: avatar
                    objectName: "toastAvatar"
                    visible: root.taskExists
                    anchors.verticalCenter: parent.verticalCenter
                    taskId: root.taskId
                    size: 22
                    badge: false
                }
            }
        }
    }

    // The cross that only dismisses.
    PressButton {
        objectName: "toastDismiss"
        x: -3
        y: -3
        width: 16
        height: 16
        visible: opacity > 0
        opacity: root.showsCross ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: Motion.wait(120) } }
        Accessible.role: Accessible.Button
        Accessible.name: "Dispensar o aviso"
        onClicked: root.dismissed()
        background: Rectangle {
            radius: 8
            color: Theme.raised
            border.color: Theme.hairline
            border.width: 1
        }
        contentItem: SymbolIcon {
            symbol: "xmark"
            size: 7.5
            font.bold: true
            color: Theme.text3
        }
    }
}
