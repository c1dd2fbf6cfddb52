pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel.Design
import Varnel.Screens

// Whether the project's tests pass on one step: the stored result with its
// output on demand, a run going on, or, on the task's latest step, the
// detected test command to try. Nothing drawn, no space taken, otherwise.
Item {
    id: root

    property string taskId
    property string turnId

    visible: tests.state !== ""
    implicitHeight: tests.state === "result" ? panel.height
                  : tests.state === "running" ? runningLine.implicitHeight
                  : tests.state === "suggestion" ? suggestionLine.implicitHeight : 0

    TestsBoxModel {
        id: tests
        taskId: root.taskId
        turnId: root.turnId
    }

    Rectangle {
        id: panel
        objectName: "testsResult"
        visible: tests.state === "result"
        width: root.width
        height: panelRows.implicitHeight + 20
        radius: 10
        readonly property color tone: tests.passed ? Theme.green : Theme.delText
        color: Qt.rgba(tone.r, tone.g, tone.b, 0.07)
        clip: true
        Behavior on height { MotionAnimation { motion: Motion.snappy } }

        Column {
            id: panelRows
            x: 10
            y: 10
            width: panel.width - 20
            spacing: 6

            RowLayout {
                width: panelRows.width
                spacing: 6
                SymbolIcon {
                    symbol: tests.symbol
                    size: 12
                    color: panel.tone
                }
                Text {
                    objectName: "testsHeadline"
                    text: tests.headline
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: panel.tone
                }
                Text {
                    objectName: "testsRunLine"
                    Layout.fillWidth: true
                    text: tests.runLine
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.family: Theme.monoFamily
                    font.pixelSize: 10
                    color: Theme.text4
                }
                TextLinkButton {
                    objectName: "testsToggle"
                    text: tests.toggleText
                    onClicked: tests.toggleOutput()
                }
            }

            Rectangle {
                id: well
                objectName: "testsOutput"
                visible: opacity > 0
                opacity: tests.expanded ? 1 : 0
                width: panelRows.width
                height: tests.expanded ? Math.min(160, outputText.implicitHeight) + 16 : 0
                radius: 8
                color: Theme.well
                Behavior on opacity { MotionAnimation { motion: Motion.snappy } }

                Flickable {
                    id: outputFlick
                    x: 8
                    y: 8
                    width: well.width - 16
                    height: Math.max(0, well.height - 16)
                    contentWidth: width
                    contentHeight: outputText.implicitHeight
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

                    TextEdit {
                        id: outputText
                        width: outputFlick.width
                        text: tests.output
                        textFormat: TextEdit.PlainText
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        font.family: Theme.monoFamily
                        font.pixelSize: 11
                        color: Theme.text3
                        selectionColor: Theme.selected
                        Accessible.role: Accessible.StaticText
                        Accessible.name: "Saída dos testes"
                    }
                }
            }

            CapsuleButton {
                objectName: "testsRerun"
                visible: tests.rerunShown
                enabled: !tests.running
                kind: "quiet"
                text: "Rodar de novo"
                onClicked: tests.run()
            }
        }
    }

    RowLayout {
        id: runningLine
        objectName: "testsRunning"
        visible: tests.state === "running"
        width: root.width
        spacing: 8
        BusyIndicator {
            Layout.preferredWidth: 14
            Layout.preferredHeight: 14
            running: runningLine.visible
            Accessible.name: "Rodando os testes…"
        }
        Text {
            Layout.fillWidth: true
            text: "Rodando os testes…"
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.text3
        }
    }

    RowLayout {
        id: suggestionLine
        objectName: "testsSuggestion"
        visible: tests.state === "suggestion"
        width: root.width
        spacing: 8
        SymbolIcon {
            symbol: "checklist"
            size: 11
            color: Theme.text4
        }
        Text {
            objectName: "testsSuggestionText"
            Layout.fillWidth: true
            // The command arrives escaped: only ever shown as text.
            text: tests.suggestion
            textFormat: Text.RichText
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 11
            color: Theme.text4
        }
        CapsuleButton {
            objectName: "testsRunNow"
            kind: "quiet"
            text: "Rodar agora"
            font.pixelSize: 11
            leftPadding: 9
            rightPadding: 9
            topPadding: 4
            bottomPadding: 4
            onClicked: tests.run()
        }
        CapsuleButton {
            objectName: "testsSettings"
            kind: "quiet"
            text: "Ajustes"
            font.pixelSize: 11
            leftPadding: 9
            rightPadding: 9
            topPadding: 4
            bottomPadding: 4
            onClicked: tests.openSettings()
        }
    }
}
