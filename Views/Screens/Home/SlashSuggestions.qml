pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Templates as T
import Varnel.Design

// The slash pop-up: one row per saved prompt ("/name" in a column, then
// the first line of its text), the highlighted row marked, then one line
// of the keys that work here. Names and texts are shown as typed, never
// read as markup.
Rectangle {
    id: root

    // A list model with the roles name, preview and highlighted.
    property alias model: rows.model
    signal picked(int row)

    implicitWidth: column.implicitWidth + 12
    implicitHeight: column.implicitHeight + 12
    radius: 12
    color: Theme.well

    Column {
        id: column
        x: 6
        y: 6
        width: root.width - 12
        spacing: 1

        Repeater {
            id: rows
            delegate: T.AbstractButton {
                id: row
                required property int index
                required property string name
                required property string preview
                required property bool highlighted

                objectName: "slashRow_" + name
                width: column.width
                implicitWidth: shortcut.width + previewText.implicitWidth + 50
                implicitHeight: Math.max(shortcut.implicitHeight, previewText.implicitHeight) + 12
                Accessible.role: Accessible.Button
                Accessible.name: "/" + name
                Accessible.description: preview
                onClicked: root.picked(index)

                background: Rectangle {
                    radius: 8
                    color: row.highlighted ? Theme.selected : "transparent"
                }
                Item {
                    anchors.fill: parent
                    Text {
                        id: shortcut
                        x: 10
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.max(110, implicitWidth)
                        text: "/" + row.name
                        textFormat: Text.PlainText
                        font.family: Theme.monoFamily
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: row.highlighted ? Theme.accent : Theme.text2
                    }
                    Text {
                        id: previewText
                        anchors.left: shortcut.right
                        anchors.leftMargin: 10
                        anchors.right: mark.left
                        anchors.rightMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.preview
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                        color: Theme.text4
                    }
                    Text {
                        id: mark
                        anchors.right: parent.right
                        anchors.rightMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        width: row.highlighted ? implicitWidth : 0
                        visible: row.highlighted
                        text: "↩"
                        font.family: Theme.fontFamily
                        font.pixelSize: 11
                        color: Theme.text4
                    }
                }
            }
        }

        Text {
            objectName: "slashLegend"
            leftPadding: 10
            rightPadding: 10
            topPadding: 3
            text: "↑↓ escolher · ↩ ou tab usar · esc fechar"
            font.family: Theme.fontFamily
            font.pixelSize: 10
            color: Theme.text4
        }
    }
}
