pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The running face: the notice, the queued tasks with their states, the
// panel of the item that stops the queue (or the conflict resolver in its
// place), and the footer of the queue's phase.
Column {
    id: root

    required property DeliveryQueueSheetModel model
    signal closeRequested()

    spacing: 16

    Row {
        width: parent.width
        spacing: 6
        visible: root.model.notice.length > 0
        SymbolIcon { symbol: "info.circle"; size: 12; color: Theme.amber }
        Text {
            objectName: "queueNotice"
            width: parent.width - 20
            wrapMode: Text.Wrap
            text: root.model.notice
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.amber
        }
    }

    // Loaded from its file: Qt 6.4's Loader refuses a component written
    // inline in a file whose components are bound, and shows nothing.
    Loader {
        id: resolver
        objectName: "queueResolver"
        width: parent.width
        active: root.model.resolverShown
        visible: active
        onActiveChanged: resolver.show()
        Component.onCompleted: resolver.show()
        // The resolver reads its files once it is made, so it is made with them.
        function show() {
            if (!resolver.active) {
                resolver.source = ""
                return
            }
            resolver.setSource("qrc:/Varnel/Screens/Conflicts/ConflictResolver.qml", {
                taskId: root.model.resolvingTaskId,
                repo: root.model.projectPath,
                files: root.model.blockedFiles,
                target: root.model.blockedTarget,
                archive: root.model.archiveAfter
            })
        }
    }
    Binding { target: resolver.item; when: resolver.item !== null; property: "taskId"; value: root.model.resolvingTaskId }
    Binding { target: resolver.item; when: resolver.item !== null; property: "repo"; value: root.model.projectPath }
    Binding { target: resolver.item; when: resolver.item !== null; property: "files"; value: root.model.blockedFiles }
    Binding { target: resolver.item; when: resolver.item !== null; property: "target"; value: root.model.blockedTarget }
    Binding { target: resolver.item; when: resolver.item !== null; property: "archive"; value: root.model.archiveAfter }
    Connections {
        target: resolver.item
        ignoreUnknownSignals: true
        function onDone(finished) { root.model.resolverDone(finished) }
    }

    ListView {
        id: list
        objectName: "queueItems"
        visible: !root.model.resolverShown
        width: parent.width
        height: Math.min(contentHeight, 320)
        clip: true
        spacing: 4
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        model: root.model.items
        Accessible.role: Accessible.List
        Accessible.name: "Fila de entrega"
        delegate: QueueItemView {
            width: list.width
            sheet: root.model
        }
    }

    QueueBlockedPanel {
        width: parent.width
        visible: !root.model.resolverShown && root.model.blockedKind.length > 0
        model: root.model
    }

    Item {
        width: parent.width
        visible: !root.model.resolverShown
        height: Math.max(footer.implicitHeight, buttons.implicitHeight)
        Row {
            anchors.left: parent.left
            anchors.right: buttons.left
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            BusyIndicator {
                width: 16
                height: 16
                visible: root.model.phase === "running"
                running: visible
            }
            Text {
                id: footer
                objectName: "queueFooter"
                width: parent.width - 24
                wrapMode: Text.Wrap
                text: root.model.footerText
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pointSize: 11.5 * 0.75
                color: Theme.text3
            }
        }
        Row {
            id: buttons
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            readonly property bool stopped: root.model.phase === "paused" || root.model.phase === "waitingForAgent"
            CapsuleButton {
                objectName: "queueClose"
                visible: root.model.phase === "running" || root.model.phase === "blocked"
                kind: "secondary"
                text: "Fechar"
                onClicked: root.closeRequested()
            }
            CapsuleButton {
                objectName: "queueEnd"
                visible: buttons.stopped
                kind: "secondary"
                text: "Encerrar a fila"
                onClicked: root.model.endQueue()
            }
            CapsuleButton {
                objectName: "queueContinue"
                visible: buttons.stopped
                enabled: root.model.canContinue
                kind: "approve"
                text: "Continuar a fila"
                onClicked: root.model.continueQueue()
            }
            CapsuleButton {
                objectName: "queueAnother"
                visible: root.model.phase === "finished"
                kind: "secondary"
                text: "Montar outra fila"
                onClicked: root.model.buildAnother()
            }
            CapsuleButton {
                objectName: "queueDone"
                visible: root.model.phase === "finished"
                kind: "primary"
                text: "Pronto"
                onClicked: root.model.endQueue()
            }
        }
    }

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: root.visible && !root.model.resolverShown
        onActivated: {
            if (root.model.phase === "finished")
                root.model.endQueue()
            else if ((root.model.phase === "paused" || root.model.phase === "waitingForAgent") && root.model.canContinue)
                root.model.continueQueue()
        }
    }
}
