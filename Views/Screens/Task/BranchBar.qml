pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// Under the layers: how the agent tab shows the agent, where the task's
// work goes, and what can be done with it now.
Item {
    id: root

    required property TaskScreenModel screen

    height: 36

    BranchBarModel {
        id: bar
        taskId: root.screen.taskId
    }

    GlassSegments {
        id: modes
        objectName: "viewModes"
        visible: root.screen.modeChoiceShown
        anchors.left: parent.left
        anchors.leftMargin: 18
        anchors.verticalCenter: parent.verticalCenter
        compact: true
        items: root.screen.modes
        selection: root.screen.mode
        onActivated: value => {
            root.screen.chooseMode(value)
            modes.selection = Qt.binding(() => root.screen.mode)
        }
        HoverHandler { id: modesHover }
        ToolTip.visible: modesHover.hovered
        ToolTip.text: "Resumo: só os pedidos e as respostas · Normal: a conversa com as ferramentas · Bruto: o terminal"
    }

    Row {
        id: trailing
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12

        // The branch label gives up width first: its names are cut in the
        // middle.
        Row {
            id: branchLabel
            objectName: "branchLabel"
            spacing: 8
            anchors.verticalCenter: parent.verticalCenter
            readonly property real room: root.width - 18 - (modes.visible ? modes.width : 0) - 8 - 16
                                         - (action.visible ? action.width + 12 : 0) - stat.width - 8
            HoverHandler { id: branchHover }
            ToolTip.visible: branchHover.hovered
            ToolTip.text: bar.branchTooltip

            Row {
                spacing: 5
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    id: targetText
                    objectName: "targetBranch"
                    text: bar.target
                    textFormat: Text.PlainText
                    font.family: Theme.monoFamily
                    font.pixelSize: 11
                    color: Theme.text3
                }
                Text {
                    id: arrow
                    text: "←"
                    font.family: Theme.monoFamily
                    font.pixelSize: 11
                    color: Theme.text4
                }
                Text {
                    objectName: "taskBranch"
                    text: bar.branch
                    textFormat: Text.PlainText
                    width: Math.max(0, Math.min(implicitWidth, branchLabel.room - targetText.width - arrow.width - 10))
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                    font.family: Theme.monoFamily
                    font.pixelSize: 11
                    color: Theme.text3
                }
            }
            DiffStat {
                id: stat
                anchors.verticalCenter: parent.verticalCenter
                added: bar.added
                deleted: bar.deleted
                size: 11
            }
        }

        Item {
            id: action
            visible: bar.action !== ""
            width: childrenRect.width
            height: childrenRect.height
            anchors.verticalCenter: parent.verticalCenter

            Row {
                visible: bar.action === "pr"
                spacing: 8
                CapsuleButton {
                    id: updateButton
                    objectName: "updatePullRequest"
                    visible: bar.newSteps
                    kind: "quiet"
                    text: "Atualizar o PR"
                    enabled: !bar.updatingPullRequest
                    onClicked: bar.updatePullRequest()
                    ToolTip.visible: hovered
                    ToolTip.text: "Commit dos passos novos e push pro mesmo branch"
                    contentItem: Row {
                        spacing: 6
                        SymbolIcon {
                            objectName: "updatePullRequestSymbol"
                            symbol: "arrow.up.circle"
                            size: 12
                            color: Theme.text
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Text {
                            text: updateButton.text
                            textFormat: Text.PlainText
                            font: updateButton.font
                            color: Theme.text
                        }
                    }
                }
                PRBadge {
                    objectName: "prBadge"
                    bar: bar
                }
            }
            Row {
                objectName: "deliveredMark"
                visible: bar.action === "delivered"
                spacing: 5
                leftPadding: 12
                rightPadding: 12
                HoverHandler { id: deliveredHover }
                ToolTip.visible: deliveredHover.hovered
                ToolTip.text: "Esta tarefa já foi levada pro projeto"
                SymbolIcon { symbol: "checkmark"; size: 12; color: Theme.green }
                Text {
                    text: "No projeto"
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    font.weight: Font.Medium
                    color: Theme.green
                }
            }
            CapsuleButton {
                id: deliverButton
                objectName: "deliverButton"
                visible: bar.action === "deliver"
                kind: bar.deliverKind
                text: "Levar pro projeto"
                onClicked: bar.deliver(root.screen.isDetachedWindow)
                ToolTip.visible: hovered
                ToolTip.text: "Commit no branch da tarefa e merge no seu branch (ou PR)"
                contentItem: Row {
                    spacing: 6
                    SymbolIcon {
                        symbol: "arrow.triangle.merge"
                        size: 12
                        color: Theme.text
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Text {
                        text: deliverButton.text
                        textFormat: Text.PlainText
                        font: deliverButton.font
                        color: Theme.text
                    }
                }
            }
        }
    }
}
