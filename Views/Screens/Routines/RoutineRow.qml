import QtQuick
import Varnel.Design
import Varnel.Screens

// One routine: its symbol, title, project and rule, next and last run, and
// "Rodar agora", "Pausar"/"Retomar" and "Apagar a rotina". The trash only
// asks (the sheet shows the question); the row asked about is outlined in
// red meanwhile. The tooltip is the whole request.
Rectangle {
    id: row

    required property int index
    required property string title
    required property string detail
    required property string status
    required property string symbol
    required property bool paused
    required property string prompt
    required property string pauseSymbol
    required property string pauseHelp
    required property bool confirming
    signal runRequested(int row)
    signal pauseRequested(int row)
    signal deleteRequested(int row)

    objectName: "routineRow"
    height: 62
    radius: 12
    color: Theme.raised
    border.color: row.confirming ? Theme.red : Theme.hairline
    border.width: 1
    Accessible.role: Accessible.ListItem
    Accessible.name: title
    Accessible.description: detail + ". " + status

    HoverHandler { id: hover }
    PlainToolTip {
        visible: hover.hovered && !row.confirming
        text: row.prompt
    }

    SymbolIcon {
        id: icon
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        width: 22
        symbol: row.symbol
        size: 14
        color: row.paused ? Theme.text4 : Theme.accent
    }

    Column {
        x: icon.x + icon.width + 12
        anchors.verticalCenter: parent.verticalCenter
        width: actions.x - x - 8
        spacing: 3
        Text {
            objectName: "routineTitle"
            width: parent.width
            text: row.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: Theme.fontFamily
            font.pixelSize: 13
            font.weight: Font.Medium
            color: Theme.text
        }
        Text {
            objectName: "routineDetail"
            width: parent.width
            text: row.detail
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: Theme.fontFamily
            font.pixelSize: 11
            color: Theme.text3
        }
        Text {
            objectName: "routineStatus"
            width: parent.width
            text: row.status
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: Theme.fontFamily
            font.pixelSize: 11
            color: Theme.text4
        }
    }

    Row {
        id: actions
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 0
        IconButton {
            objectName: "routineRun"
            symbol: "play.fill"
            help: "Rodar agora"
            size: 26
            onClicked: row.runRequested(row.index)
        }
        IconButton {
            objectName: "routinePause"
            symbol: row.pauseSymbol
            help: row.pauseHelp
            size: 26
            onClicked: row.pauseRequested(row.index)
        }
        IconButton {
            objectName: "routineDelete"
            symbol: "trash"
            help: "Apagar a rotina"
            size: 26
            onClicked: row.deleteRequested(row.index)
        }
    }
}
