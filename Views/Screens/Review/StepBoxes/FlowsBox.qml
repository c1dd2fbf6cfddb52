pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Varnel.Design
import Varnel.Screens

// The browser flows replayed after one step: one line per flow, passed or
// failed, with the runner's message. Nothing drawn, no space taken, for a
// step without flow results.
Rectangle {
    id: root

    property string taskId
    property string turnId

    visible: flows.shown
    implicitHeight: flows.shown ? rows.implicitHeight + 20 : 0
    radius: 10
    color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.04)

    FlowsBoxModel {
        id: flows
        taskId: root.taskId
        turnId: root.turnId
    }

    Column {
        id: rows
        x: 10
        y: 10
        width: root.width - 20
        spacing: 5

        Text {
            text: "Fluxos"
            textFormat: Text.PlainText
            Accessible.role: Accessible.Heading
            Accessible.name: text
            font.family: Theme.fontFamily
            font.pixelSize: 10
            font.weight: Font.DemiBold
            color: Theme.text4
        }

        Repeater {
            model: flows
            delegate: RowLayout {
                id: flowRow
                required property string name
                required property bool passed
                required property string message
                required property string symbol
                objectName: "flowRow"
                width: rows.width
                spacing: 6

                SymbolIcon {
                    Layout.alignment: Qt.AlignTop
                    symbol: flowRow.symbol
                    size: 12
                    color: flowRow.passed ? Theme.green : Theme.delText
                }
                Text {
                    Layout.alignment: Qt.AlignTop
                    Layout.maximumWidth: rows.width * 0.45
                    text: flowRow.name
                    textFormat: Text.PlainText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    elide: Text.ElideRight
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    font.weight: Font.Medium
                    color: Theme.text2
                }
                Text {
                    objectName: "flowMessage"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    Layout.alignment: Qt.AlignTop
                    Layout.topMargin: 1
                    Layout.fillWidth: true
                    text: flowRow.message
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                    color: Theme.text4
                }
            }
        }
    }
}
