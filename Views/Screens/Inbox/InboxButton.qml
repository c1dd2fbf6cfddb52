pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The inbox bell with its badge; a click opens the inbox.
Item {
    id: root

    // The rail's wider form (the popover then opens to its trailing side).
    property bool rail: false

    readonly property InboxButtonModel model: InboxButtonModel {}

    implicitWidth: rail ? 40 : 30
    implicitHeight: rail ? 36 : 30

    PressButton {
        id: bell
        objectName: "inboxBell"
        anchors.fill: parent
        pressScale: 0.94
        hoverEnabled: true
        Accessible.role: Accessible.Button
        Accessible.name: root.model.label
        ToolTip.visible: hovered && !root.model.open
        ToolTip.delay: 600
        ToolTip.text: root.model.label
        onClicked: root.model.open = !root.model.open

        background: Rectangle {
            radius: root.rail ? 10 : 15
            color: root.model.open ? Theme.selected : bell.hovered ? Theme.hover : "transparent"
        }
        SymbolIcon {
            id: bellSymbol
            anchors.centerIn: parent
            symbol: "bell"
            size: root.rail ? 14 : 13
            font.weight: Font.Medium
            color: root.model.open || bell.hovered ? Theme.text : root.rail ? Theme.text2 : Theme.text3
        }
    }

    // A rise in the unread count rings the bell once.
    Wiggle { id: wiggle; target: bellSymbol }
    Connections {
        target: root.model
        function onRingsChanged() { wiggle.play() }
        function onOpenChanged() {
            if (root.model.open)
                popover.open()
            else
                popover.close()
        }
    }

    Rectangle {
        id: badge
        objectName: "inboxBadge"
        readonly property bool shown: root.model.unreadCount > 0
        x: root.width - width + (root.rail ? 2 : 4)
        y: -2
        width: Math.max(height, count.implicitWidth + 8)
        height: count.implicitHeight + 2
        radius: height / 2
        color: Theme.accent
        scale: shown ? 1 : 0
        opacity: shown ? 1 : 0
        visible: opacity > 0
        Behavior on scale { MotionAnimation { motion: Motion.bouncy } }
        Behavior on opacity { MotionAnimation { motion: Motion.bouncy } }
        Accessible.ignored: true

        Text {
            id: count
            anchors.centerIn: parent
            // Keeps the last number while the badge leaves.
            text: root.model.badgeText.length > 0 ? root.model.badgeText : text
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 9
            font.bold: true
            color: "white"
            // New digits roll up into place.
            transform: Translate { id: lift }
            onTextChanged: roll.restart()
            ParallelAnimation {
                id: roll
                MotionAnimation { target: lift; property: "y"; from: Motion.reduceMotion ? 0 : 5; to: 0; motion: Motion.bouncy }
                MotionAnimation { target: count; property: "opacity"; from: 0.2; to: 1; motion: Motion.bouncy }
            }
        }
    }

    Popup {
        id: popover
        objectName: "inboxPopover"
        parent: bell
        x: root.rail ? bell.width + 6 : bell.width / 2 - width / 2
        y: root.rail ? 0 : bell.height + 6
        padding: 0
        width: 380
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        onClosed: root.model.open = false
        // Where the bell's centre lies in the popover, for its arrow: under
        // the bell (full form) or beside it (rail), wherever the window
        // made the popover fit.
        property point arrowAt: Qt.point(width / 2, height / 2)
        onOpened: arrowAt = bell.mapToItem(background, bell.width / 2, bell.height / 2)
        background: Item {
            Rectangle {
                objectName: "inboxArrow"
                width: 12
                height: 12
                rotation: 45
                x: root.rail ? -6 : popover.arrowAt.x - 6
                y: root.rail ? popover.arrowAt.y - 6 : -6
                color: Theme.raised
                border.color: Theme.hairline
                border.width: 1
            }
            Rectangle {
                anchors.fill: parent
                radius: 12
                color: Theme.raised
                border.color: Theme.hairline
                border.width: 1
            }
        }
        // Its content is made on the first opening and kept.
        onAboutToShow: {
            if (!popover.pane.item)
                popover.pane.setSource("qrc:/Varnel/Screens/Inbox/InboxPopover.qml",
                                       { unreadCount: root.model.unreadCount })
        }
        readonly property Loader pane: contentItem as Loader
        contentItem: Loader {}
        Binding {
            target: popover.pane.item
            property: "unreadCount"
            value: root.model.unreadCount
            when: popover.pane.item !== null
        }
        Connections {
            target: popover.pane.item as InboxPopover
            function onCloseRequested() { root.model.open = false }
            function onMarkAllRead() { root.model.markAllRead() }
        }
    }
}
