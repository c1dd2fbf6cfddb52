import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The scrolling part of the costs sheet: the chart and the project and
// model tables above, the task rows as the list's own rows (so only those in
// sight exist), the CSV button below them. Not a bound document: the list
// makes its header and footer outside the context they are written in,
// which Qt 6.4 refuses for bound components.
ListView {
    id: root
    objectName: "costsList"

    required property CostsSheetModel sheet

    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
    Accessible.role: Accessible.List
    Accessible.name: "Custos por tarefa"

    // The header and footer reach the list through the attached view.
    header: Column {
        id: top
        readonly property CostsSheetModel sheet: (top.ListView.view as CostsList).sheet
        width: top.ListView.view.width
        spacing: 18
        bottomPadding: 0

        CostSection {
            width: parent.width
            title: "Últimos 30 dias"
            CostChart {
                width: parent.width
                bars: top.sheet.chart
                axis: top.sheet.axis
            }
        }
        CostSection {
            width: parent.width
            title: "Por projeto"
            CostTable {
                objectName: "costsProjects"
                width: parent.width
                rows: top.sheet.projects
            }
        }
        CostSection {
            width: parent.width
            title: "Por modelo"
            CostTable {
                objectName: "costsModels"
                width: parent.width
                rows: top.sheet.models
            }
        }
        CostSection {
            width: parent.width
            title: "Por tarefa"
            GlassSegments {
                objectName: "costsSort"
                Accessible.name: "Ordenar"
                width: 220
                fill: true
                compact: true
                items: top.sheet.sortItems
                selection: top.sheet.sort
                onActivated: value => {
                    top.sheet.sort = value
                    selection = Qt.binding(() => top.sheet.sort)
                }
            }
            Rectangle {
                width: parent.width
                height: 22
                radius: 10
                color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.035)
                // Square below: the rows go on from here.
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: parent.radius
                    color: parent.color
                }
                CostTableHeader {
                    anchors.fill: parent
                }
            }
        }
    }

    model: root.sheet.tasks
    delegate: CostRow {
        width: ListView.view.width
        Rectangle {
            z: -1
            anchors.fill: parent
            color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.035)
        }
    }

    footer: Item {
        id: bottom
        readonly property CostsSheetModel sheet: (bottom.ListView.view as CostsList).sheet
        width: bottom.ListView.view.width
        height: copyButton.height + 12
        CapsuleButton {
            id: copyButton
            objectName: "costsCopy"
            y: 8
            kind: "secondary"
            text: bottom.sheet.copyLabel
            Accessible.name: bottom.sheet.copyLabel
            contentItem: Row {
                spacing: 6
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: bottom.sheet.copySymbol
                    size: 12
                    color: Theme.text
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: bottom.sheet.copyLabel
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    font.weight: Font.Medium
                    color: Theme.text
                }
            }
            onClicked: bottom.sheet.copyCsv()
        }
    }
}
