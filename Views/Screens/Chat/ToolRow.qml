import QtQuick
import Varnel.Design

// One tool use: its kind's symbol in a fixed frame, so the rows of a list
// line up, and its line.
Row {
    id: root

    property string symbol
    property alias verb: line.verb
    property alias target: line.target
    property alias added: line.added
    property alias deleted: line.deleted
    property alias outcome: line.outcome

    spacing: 8

    SymbolIcon {
        anchors.verticalCenter: parent.verticalCenter
        width: 14
        symbol: root.symbol
        size: 10.5
        color: Theme.text4
    }
    ToolLine {
        id: line
        anchors.verticalCenter: parent.verticalCenter
        width: root.width - 22
    }
}
