pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The agent tab as a conversation: the turns of the agent's own log, kept
// current by the chat feed, with the composer under them; a spinner until
// the log was looked for, and an explanation while there is none.
Rectangle {
    id: root

    property string taskId
    property string mode: "normal"

    // Switches the task screen to the raw terminal.
    signal showRaw()

    color: Theme.panel

    ChatListModel {
        id: chatModel
        taskId: root.taskId
        mode: root.mode
        linkColor: Theme.accent.toString()
        lineColor: Qt.tint(Theme.panel, Theme.hairline).toString()
    }

    BusyIndicator {
        objectName: "chatLoading"
        anchors.centerIn: parent
        visible: chatModel.state === "loading"
        running: visible
        Accessible.name: "Carregando a conversa"
    }

    ChatEmptyState {
        objectName: "chatEmpty"
        anchors.centerIn: parent
        width: Math.min(380, root.width - 40)
        visible: chatModel.state === "empty"
        detail: chatModel.emptyDetail
        onShowRaw: root.showRaw()
    }

    ListView {
        id: list
        objectName: "chatList"
        visible: chatModel.state === "conversation"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: composer.top
        topMargin: 18
        bottomMargin: 18
        clip: true
        model: chatModel
        reuseItems: true
        boundsBehavior: Flickable.StopAtBounds
        Accessible.role: Accessible.List
        Accessible.name: "Conversa com o agente"
        ScrollBar.vertical: ScrollBar {
            objectName: "chatScrollBar"
            Accessible.name: "Rolar a conversa"
        }

        // The view starts at the end and stays there while the conversation
        // grows, unless the user scrolled away from it.
        property bool followEnd: true
        readonly property real columnWidth: Math.min(760, width - 56)

        onMovementEnded: followEnd = atYEnd
        onContentHeightChanged: if (followEnd) toEnd.restart()
        onCountChanged: if (followEnd) toEnd.restart()
        onVisibleChanged: if (visible) toEnd.restart()

        // Once the rows of this turn of the event loop are laid out.
        Timer {
            id: toEnd
            interval: 0
            onTriggered: list.positionViewAtEnd()
        }

        delegate: ChatRowView {
            width: list.width
            columnWidth: list.columnWidth
            chat: chatModel
            onShowRaw: root.showRaw()
        }
    }

    ChatComposer {
        id: composer
        objectName: "chatComposer"
        visible: chatModel.state === "conversation"
        taskId: root.taskId
        anchors.bottom: parent.bottom
        anchors.bottomMargin: visible ? 10 : 0
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(760, root.width - 56)
        height: visible ? implicitHeight : 0
    }
}
