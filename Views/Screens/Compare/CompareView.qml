pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel.Design
import Varnel.Screens

// Two tasks side by side: the header with their common starting point,
// one card each (the first in blue, the second in coral), the mode switch,
// and the comparison: the file list beside the picked file's diff, the
// empty state when neither changed a file, the failure when none could be
// made, a progress indicator while the first one loads. "Ficar com esta"
// opens the deliver sheet for that task.
Item {
    id: root

    property string taskA
    property string taskB
    readonly property CompareModel model: CompareModel {
        taskA: root.taskA
        taskB: root.taskB
    }

    objectName: "compareView"

    // Escape closes the screen; an open sheet takes it first.
    Shortcut {
        sequence: "Escape"
        enabled: root.model.delivering === ""
        onActivated: root.model.close()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.bottomMargin: 16
        spacing: 14

        CompareHeader {
            Layout.fillWidth: true
            Layout.preferredHeight: 58
            model: root.model
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            spacing: 12
            CompareTaskCard {
                id: firstCard
                objectName: "firstCard"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                card: root.model.first
                tint: Theme.blue
                onOpenChosen: root.model.open(0)
                onKeepChosen: root.model.keep(0)
                SlideIn { target: firstCard; dx: -28; delay: 0.04 }
            }
            CompareTaskCard {
                id: secondCard
                objectName: "secondCard"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                card: root.model.second
                tint: Theme.coral
                onOpenChosen: root.model.open(1)
                onKeepChosen: root.model.keep(1)
                SlideIn { target: secondCard; dx: 28; delay: 0.1 }
            }
        }
        GlassSegments {
            objectName: "compareMode"
            Layout.alignment: Qt.AlignHCenter
            items: root.model.modes
            selection: root.model.mode
            Accessible.name: "Modo da comparação"
            onActivated: value => root.model.mode = value
        }
        CompareNotice {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            visible: root.model.noticeShown
            model: root.model
        }
        // The comparison itself: one of four, by what the model has.
        Item {
            id: area
            Layout.fillWidth: true
            Layout.fillHeight: true

            Item {
                anchors.fill: parent
                visible: root.model.area === "loading"
                BusyIndicator {
                    objectName: "compareLoading"
                    anchors.centerIn: parent
                    running: parent.visible
                    Accessible.name: "Comparando as duas tarefas"
                }
            }
            EmptyHint {
                objectName: "compareEmpty"
                anchors.fill: parent
                visible: root.model.area === "empty"
                symbol: "equal.circle"
                title: "As duas estão iguais"
                message: "Nenhuma das duas mudou arquivos desde o ponto em comum."
            }
            Item {
                anchors.fill: parent
                visible: root.model.area === "failed"
                EmptyHint {
                    objectName: "compareFailed"
                    anchors.fill: parent
                    anchors.bottomMargin: 60
                    symbol: "exclamationmark.triangle"
                    title: root.model.failureTitle
                    message: root.model.failureMessage
                }
                CapsuleButton {
                    objectName: "compareRetry"
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 40
                    text: "Tentar de novo"
                    enabled: !root.model.loading
                    onClicked: root.model.retry()
                }
            }
            // Rises into place each time it takes over from another state.
            Item {
                id: files
                objectName: "compareArea"
                anchors.fill: parent
                visible: root.model.area === "files"
                SlideIn { target: files; dy: 10; delay: 0.16 }
                CompareFileList {
                    id: list
                    objectName: "compareFiles"
                    x: 16
                    width: 250
                    height: parent.height
                    compare: root.model
                }
                CompareDiffSwap {
                    x: list.x + list.width + 12
                    width: parent.width - x - 16
                    height: parent.height
                    model: root.model
                }
            }
        }
    }

    // The kept task's deliver sheet.
    DeliverSheet {
        id: deliverSheet
        taskId: root.model.delivering
        onClosed: root.model.endDelivering()
    }
    // Opened once its host follows the kept task (a new task starts
    // closed), after the bindings that brought the task have settled.
    Connections {
        target: deliverSheet.host
        function onTaskIdChanged() {
            if (deliverSheet.host.taskId !== "")
                opener.restart()
        }
    }
    Timer {
        id: opener
        interval: 0
        onTriggered: deliverSheet.host.open()
    }
}
