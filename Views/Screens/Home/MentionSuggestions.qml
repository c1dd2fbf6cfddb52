pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Templates as T
import Varnel.Design
import Varnel.Screens

// The at-sign pop-up: one row per candidate (its agent's tile, the account
// name, the handle and a plan or agent line), the highlighted row marked,
// then the keys that work here. It shows every row it is given; the owner
// moves the highlight and handles the keys.
Rectangle {
    id: root

    // A list model with the roles profileId, handle, name, kind and
    // highlighted.
    property alias model: rows.model
    // Gives each row its plan-or-agent line.
    property ComposerBoxModel box: null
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
                required property string profileId
                required property string handle
                required property string name
                required property string kind
                required property bool highlighted
                readonly property string detail: root.box ? root.box.detailOf(profileId) : ""

                objectName: "mentionRow_" + handle
                width: column.width
                implicitWidth: line.implicitWidth + 16
                implicitHeight: 30
                Accessible.role: Accessible.Button
                Accessible.name: name + " @" + handle
                onClicked: root.picked(index)

                background: Rectangle {
                    radius: 8
                    color: row.highlighted ? Theme.selected : "transparent"
                }
                Item {
                    anchors.fill: parent
                    Row {
                        id: line
                        x: 8
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 9
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 20
                            height: 20
                            radius: 6
                            color: Theme.well
                            border.width: 1
                            border.color: Theme.hairline
                            BrandLogo {
                                anchors.centerIn: parent
                                agent: row.kind
                                size: 11
                            }
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.name
                            textFormat: Text.PlainText
                            maximumLineCount: 1
                            font.family: Theme.fontFamily
                            font.pixelSize: 13
                            font.weight: Font.Medium
                            color: Theme.text2
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "@" + row.handle
                            textFormat: Text.PlainText
                            maximumLineCount: 1
                            font.family: Theme.monoFamily
                            font.pixelSize: 11
                            color: Theme.text4
                        }
                    }
                    Row {
                        anchors.right: parent.right
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 9
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            visible: row.detail.length > 0
                            text: row.detail
                            textFormat: Text.PlainText
                            maximumLineCount: 1
                            font.family: Theme.monoFamily
                            font.pixelSize: 11
                            color: Theme.text4
                        }
                        Keycap {
                            anchors.verticalCenter: parent.verticalCenter
                            visible: row.highlighted
                            keys: ["↩"]
                            size: 10
                        }
                    }
                }
            }
        }

        Row {
            objectName: "mentionLegend"
            leftPadding: 8
            rightPadding: 8
            topPadding: 4
            spacing: 4
            Keycap { anchors.verticalCenter: parent.verticalCenter; keys: ["↑", "↓"]; size: 9 }
            LegendText { text: "escolher" }
            Item { width: 6; height: 1 }
            Keycap { anchors.verticalCenter: parent.verticalCenter; keys: ["↩"]; size: 9 }
            LegendText { text: "chamar" }
            Item { width: 6; height: 1 }
            Keycap { anchors.verticalCenter: parent.verticalCenter; keys: ["esc"]; size: 9 }
            LegendText { text: "fechar" }
        }
    }

    component LegendText: Text {
        textFormat: Text.PlainText
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        font.family: Theme.fontFamily
        font.pixelSize: 10
        color: Theme.text4
    }
}
