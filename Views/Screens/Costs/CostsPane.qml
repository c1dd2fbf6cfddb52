pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// What the agents' work would cost at the API's prices: the header, the
// note, then a spinner while the report is built, the empty text, or the
// period tiles over one scrolling list that holds the chart, the project
// and model tables and, row by row, the task table with its order and the
// CSV copy (only the task rows in sight are made, however many tasks).
Item {
    id: root

    readonly property CostsSheetModel model: CostsSheetModel {}

    implicitWidth: 640
    implicitHeight: 640
    Component.onCompleted: model.load()
    Keys.onEscapePressed: model.close()

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: Theme.panel
    }

    Column {
        id: top
        x: 22
        y: 22
        width: parent.width - 44
        spacing: 14

        Row {
            width: parent.width
            spacing: 8
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "dollarsign.circle"
                size: 15
                color: Theme.text3
            }
            Text {
                id: heading
                anchors.verticalCenter: parent.verticalCenter
                text: "Custos"
                font.family: Theme.fontFamily
                font.pixelSize: 16
                font.weight: Font.DemiBold
                color: Theme.text
            }
            Text {
                id: estimated
                anchors.baseline: heading.baseline
                text: "estimado"
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: Theme.text4
            }
            Item {
                width: parent.width - 15 - heading.width - estimated.width - closeButton.width - 32
                height: 1
            }
            CapsuleButton {
                id: closeButton
                objectName: "sheetCloseButton_costs"
                anchors.verticalCenter: parent.verticalCenter
                kind: "secondary"
                text: "Fechar"
                onClicked: root.model.close()
            }
        }

        Text {
            width: parent.width
            text: "Estimativa pelos preços da API (tabela de 20/11/2026). Num plano Pro, Max ou ChatGPT é quanto custaria na API, não o que você paga. Modelos sem preço conhecido mostram só os tokens."
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 11
            color: Theme.text4
        }

        BusyIndicator {
            objectName: "costsSpinner"
            visible: root.model.loading
            running: visible
            x: (parent.width - width) / 2
            width: 24
            height: visible ? 200 : 0
        }

        Text {
            objectName: "costsEmpty"
            visible: root.model.empty
            width: parent.width
            height: visible ? 200 : 0
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.Wrap
            text: "Ainda não há tokens lidos. Quando os agentes trabalharem, o gasto aparece aqui."
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.text4
        }

        Row {
            id: tiles
            visible: !root.model.loading && !root.model.empty
            width: parent.width
            spacing: 8
            CostTile {
                objectName: "costsToday"
                width: (tiles.width - 16) / 3
                amount: root.model.todayCost
                line: root.model.todayLine
            }
            CostTile {
                objectName: "costsWeek"
                width: (tiles.width - 16) / 3
                amount: root.model.weekCost
                line: root.model.weekLine
            }
            CostTile {
                objectName: "costsMonth"
                width: (tiles.width - 16) / 3
                amount: root.model.monthCost
                line: root.model.monthLine
            }
        }
    }

    // Made once the report is there, so the list lays out its header with
    // the report's chart and tables from the start.
    Loader {
        id: listSlot
        x: 22
        y: top.y + top.height + 14
        width: parent.width - 44
        height: parent.height - y - 22
        Connections {
            target: root.model
            function onReportChanged() {
                if (!listSlot.item && !root.model.loading && !root.model.empty)
                    listSlot.setSource("qrc:/Varnel/Screens/Costs/CostsList.qml", { sheet: root.model })
            }
        }
    }
}
