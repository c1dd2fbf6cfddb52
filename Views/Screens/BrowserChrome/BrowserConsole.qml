pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The console panel under a page: what the page logged, errors tinted, the
// newest line kept in view; "Limpar" empties it and, in a task's browser
// with errors, one button sends them to the task's agent.
Rectangle {
    id: root

    property string tabId
    property string taskId

    implicitHeight: 170
    height: 170
    radius: 10
    color: Theme.well
    border.width: 1
    border.color: Theme.hairline
    clip: true

    BrowserConsoleModel {
        id: console
        tabId: root.tabId
        taskId: root.taskId
        onGrew: lines.positionViewAtEnd()
    }

    Item {
        id: header
        x: 12
        width: root.width - 24
        height: 30

        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            Text {
                text: console.title
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 11
                font.weight: Font.DemiBold
                color: Theme.text3
            }
            Text {
                objectName: "consoleErrorCount"
                visible: console.errorCount > 0
                text: console.errorText
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pointSize: 10.5 * 0.75
                font.weight: Font.Medium
                color: Theme.delText
            }
        }
        Row {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            CapsuleButton {
                objectName: "consoleSendButton"
                visible: console.canSend
                kind: "quiet"
                text: console.sendText
                font.pixelSize: 11
                topPadding: 3
                bottomPadding: 3
                leftPadding: 10
                rightPadding: 10
                onClicked: console.sendErrors()
            }
            CapsuleButton {
                objectName: "consoleClearButton"
                kind: "quiet"
                text: console.clearText
                font.pixelSize: 11
                topPadding: 3
                bottomPadding: 3
                leftPadding: 10
                rightPadding: 10
                onClicked: console.clear()
            }
        }
    }
    Rectangle {
        id: separator
        anchors.top: header.bottom
        width: root.width
        height: 1
        color: Theme.hairline
    }
    Text {
        objectName: "consolePlaceholder"
        anchors.top: separator.bottom
        x: 12
        topPadding: 12
        width: root.width - 24
        visible: console.empty
        text: console.placeholder
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.family: Theme.fontFamily
        font.pixelSize: 11
        color: Theme.text4
    }
    ListView {
        id: lines
        objectName: "consoleLines"
        anchors.top: separator.bottom
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 1
        width: root.width
        clip: true
        model: console
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        delegate: Rectangle {
            id: line

            required property string text
            required property string symbol
            required property string kind

            width: lines.width
            height: row.implicitHeight + 6
            color: kind === "error" ? Qt.rgba(Theme.delText.r, Theme.delText.g, Theme.delText.b, 0.07) : "transparent"

            Item {
                id: row
                x: 12
                y: 3
                width: line.width - 24
                implicitHeight: message.implicitHeight
                SymbolIcon {
                    width: 12
                    symbol: line.symbol
                    size: 9
                    color: line.kind === "error" ? Theme.delText : line.kind === "warn" ? Theme.amber : Theme.text4
                    // On the line's first baseline.
                    y: message.baselineOffset - baselineOffset
                }
                TextEdit {
                    id: message
                    x: 20
                    width: row.width - 20
                    readOnly: true
                    selectByMouse: true
                    text: line.text
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.Wrap
                    font.family: Theme.monoFamily
                    font.pixelSize: 11
                    color: line.kind === "error" ? Theme.delText : Theme.text2
                    selectionColor: Theme.selected
                    Accessible.name: line.text
                }
            }
        }
    }
}
