pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The top block of the Maestro screen: the mission's title and its live
// counts, the progress bar and the strip of subagent cards, or, before the
// Maestro has delegated anything, a line that says what the strip will hold.
Item {
    id: root

    property string maestroId

    implicitHeight: column.height + 14
    height: implicitHeight

    MissionHeaderModel {
        id: mission
        maestroId: root.maestroId
    }
    SubagentCardsModel {
        id: cards
        maestroId: root.maestroId
    }

    Column {
        id: column
        width: parent.width
        spacing: 10

        Item {
            id: titleRow
            width: parent.width
            height: Math.max(titleText.implicitHeight, summary.height)

            Text {
                id: titleText
                objectName: "missionTitle"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, titleRow.width - summary.width - 12)
                text: mission.title
                // Agent text: shown as written, never as markup.
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: Theme.fontFamily
                font.pixelSize: 16
                font.weight: Font.DemiBold
                color: mission.hasTitle ? Theme.text : Theme.text3
                Accessible.role: Accessible.Heading
                Accessible.name: text
                HoverHandler { id: titleHover }
                ToolTip.visible: titleHover.hovered && mission.hasTitle
                ToolTip.text: mission.hasTitle ? mission.title : ""
            }

            Row {
                id: summary
                objectName: "missionSummary"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                // The counts roll to their new numbers.
                RollingNumber {
                    objectName: "missionCounts"
                    text: Facts.metaLine(mission.summaryParts)
                    font: Qt.font({ family: Theme.monoFamily, pixelSize: 11 })
                    color: Theme.text4
                }
                RollingNumber {
                    objectName: "missionWaiting"
                    visible: mission.waitingText !== ""
                    text: mission.waitingText
                    font: Qt.font({ family: Theme.monoFamily, pixelSize: 11 })
                    color: Theme.amber
                }
                HoverHandler { id: summaryHover }
                ToolTip.visible: summaryHover.hovered
                ToolTip.text: "Desde o primeiro plano ou subagente"
            }
        }

        MissionProgressBar {
            objectName: "missionProgress"
            visible: mission.hasTeam
            width: parent.width
            fraction: mission.fraction
            valueText: mission.percentText
        }

        ListView {
            id: strip
            objectName: "subagentStrip"
            visible: mission.hasTeam
            width: parent.width
            height: visible ? 92 : 0
            orientation: ListView.Horizontal
            spacing: 10
            clip: true
            topMargin: 2
            bottomMargin: 2
            boundsBehavior: Flickable.StopAtBounds
            model: cards
            delegate: SubagentCard {
                cards: cards
            }
            add: Transition {
                ParallelAnimation {
                    MotionAnimation { property: "opacity"; from: 0; to: 1; motion: Motion.bouncy }
                    MotionAnimation { property: "scale"; from: 0.96; to: 1; motion: Motion.bouncy }
                }
            }
            remove: Transition {
                ParallelAnimation {
                    MotionAnimation { property: "opacity"; to: 0; motion: Motion.bouncy }
                    MotionAnimation { property: "scale"; to: 0.96; motion: Motion.bouncy }
                }
            }
            displaced: Transition {
                MotionAnimation { properties: "x"; motion: Motion.bouncy }
            }
        }

        Text {
            objectName: "stripExplainer"
            visible: !mission.hasTeam
            width: parent.width
            topPadding: 6
            bottomPadding: 6
            wrapMode: Text.WordWrap
            text: "Quando o maestro delegar, cada subagente aparece aqui: o que está fazendo, quanto falta e o que já mudou."
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.text4
        }
    }
}
