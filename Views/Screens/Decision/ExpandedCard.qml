pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel.Design
import Varnel.Screens

// The island's large card for one task: who works on what, its live status
// and clock, its facts and last message (or a Maestro's crew), and "Abrir".
Item {
    id: root

    property string taskId: ""

    objectName: "expandedCard"
    implicitWidth: 480
    implicitHeight: column.implicitHeight + 34

    // Another task in the same card: its facts arrive as a new card's would.
    function arrivals() {
        return [stepChipArrival, linesChipArrival, branchChipArrival,
            tokensChipArrival, lastMessageArrival, openButtonArrival]
    }
    function arriveAgain() {
        for (const a of root.arrivals())
            a.rewind()
        Qt.callLater(root.beginArrivals)
        header.arriveAgain()
    }
    function beginArrivals() {
        for (const a of root.arrivals())
            a.begin()
    }

    ExpandedCardModel {
        id: card
        taskId: root.taskId
    }

    ColumnLayout {
        id: column
        x: 22
        y: 16
        width: root.width - 44
        spacing: 14

        CardHeader {
            id: header
            Layout.fillWidth: true
            model: card
        }

        CrewRow {
            Layout.fillWidth: true
            visible: card.maestro && card.crewCount > 0
            card: card
        }

        Text {
            objectName: "noCrew"
            visible: card.maestro && card.crewCount === 0
            text: "Ainda não delegou nada."
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.text4
        }

        // The facts wrap onto another line where the card is too narrow for
        // them, and a fact wider than the card (a long branch) is cut.
        Flow {
            id: chips
            objectName: "chips"
            Layout.fillWidth: true
            visible: !card.maestro
            spacing: 6

            FactChip {
                id: stepChip
                objectName: "stepChip"
                maximumWidth: chips.width
                text: card.stepChip
                symbol: "clock.arrow.circlepath"
                ArriveIn { id: stepChipArrival; target: stepChip; index: 0 }
            }
            FactChip {
                id: linesChip
                objectName: "linesChip"
                maximumWidth: chips.width
                visible: card.linesShown
                text: card.linesChip
                symbol: "plusminus"
                rolling: true
                ArriveIn { id: linesChipArrival; target: linesChip; index: 1 }
            }
            FactChip {
                id: branchChip
                objectName: "branchChip"
                maximumWidth: chips.width
                text: card.branchChip
                symbol: "arrow.triangle.branch"
                ArriveIn { id: branchChipArrival; target: branchChip; index: 2 }
            }
            FactChip {
                id: tokensChip
                objectName: "tokensChip"
                maximumWidth: chips.width
                visible: card.tokensShown
                text: card.tokensChip
                symbol: "gauge.with.dots.needle.33percent"
                ArriveIn { id: tokensChipArrival; target: tokensChip; index: 3 }
            }
        }

        Text {
            id: lastMessage
            objectName: "lastMessage"
            Layout.fillWidth: true
            visible: !card.maestro && text !== ""
            text: card.lastMessage
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.text3
            ArriveIn { id: lastMessageArrival; target: lastMessage; index: 3 }
        }

        RowLayout {
            Layout.fillWidth: true
            visible: card.openShown || card.closedNote !== ""
            spacing: 10

            Text {
                objectName: "closedNote"
                Layout.fillWidth: true
                visible: card.closedNote !== ""
                text: card.closedNote
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: 12
                font.weight: Font.Medium
                color: Theme.amber
            }
            Item { Layout.fillWidth: true; visible: card.closedNote === "" }
            CapsuleButton {
                id: reopenButton
                objectName: "reopenButton"
                visible: card.closedNote !== ""
                kind: "secondary"
                text: card.reopenWord
                Accessible.name: card.reopenName
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: card.reopenName
                onClicked: card.reopen()
            }
            CapsuleButton {
                id: openButton
                objectName: "openButton"
                visible: card.openShown
                kind: "primary"
                text: "Abrir"
                onClicked: card.open(card.taskId)
                ArriveIn { id: openButtonArrival; target: openButton; index: 4 }
            }
        }
    }
}
