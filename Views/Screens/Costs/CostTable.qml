pragma ComponentBehavior: Bound
import QtQuick
import Varnel.Design
import Varnel.Screens

// A short costs table (by project, by model): its column titles and every
// row, on one tinted card.
Rectangle {
    id: root

    required property CostRowsModel rows

    implicitHeight: column.implicitHeight
    radius: 10
    color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.035)

    Column {
        id: column
        width: parent.width
        bottomPadding: 4
        CostTableHeader {
            width: parent.width
        }
        Repeater {
            model: root.rows
            delegate: CostRow {
                width: column.width
            }
        }
    }
}
