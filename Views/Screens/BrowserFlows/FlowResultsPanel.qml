pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel.Design
import Varnel.Screens

// The results of the task's last flow run from its flows menu, in a low
// card under its page: "Fluxos" with the summary and "Fechar", then one row
// per flow, failures tinted red. Without results it is hidden and takes no
// height; it comes up from the bottom edge as it fades in.
Rectangle {
    id: root

    // The task whose browser is shown.
    property string taskId
    readonly property FlowResultsModel model: results

    objectName: "flowResultsPanel"
    implicitHeight: results.shown ? column.implicitHeight + 2 : 0
    radius: 10
    color: Theme.well
    border.width: 1
    border.color: Theme.hairline
    clip: true
    opacity: results.shown ? 1 : 0
    visible: opacity > 0 && implicitHeight > 0
    transform: Translate {
        y: results.shown ? 0 : root.height
        Behavior on y { MotionAnimation { motion: Motion.gentle } }
    }
    Behavior on opacity { MotionAnimation { motion: Motion.gentle } }

    FlowResultsModel {
        id: results
        taskId: root.taskId
    }

    ColumnLayout {
        id: column
        x: 1
        y: 1
        width: root.width - 2
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.topMargin: 6
            Layout.bottomMargin: 6
            spacing: 8

            Text {
                text: results.title
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 11
                font.weight: Font.DemiBold
                color: Theme.text3
            }
            Text {
                objectName: "flowResultsSummary"
                text: results.summary
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pointSize: 10.5 * 0.75
                font.weight: Font.Medium
                color: results.failures > 0 ? Theme.delText : Theme.green
            }
            Item { Layout.fillWidth: true }
            CapsuleButton {
                objectName: "flowResultsClose"
                kind: "quiet"
                text: results.closeText
                font.pixelSize: 11
                topPadding: 3
                bottomPadding: 3
                leftPadding: 10
                rightPadding: 10
                onClicked: results.close()
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Theme.hairline
        }

        ListView {
            id: rows
            objectName: "flowResultRows"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(contentHeight, 110)
            clip: true
            model: results
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: rows.contentHeight > rows.height + 1 ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff }

            delegate: Rectangle {
                id: result
                required property string name
                required property bool passed
                required property string message
                required property string symbol
                objectName: "flowResultRow"
                width: rows.width
                implicitHeight: line.implicitHeight + 8
                color: result.passed ? "transparent" : Qt.rgba(Theme.delText.r, Theme.delText.g, Theme.delText.b, 0.07)

                RowLayout {
                    id: line
                    x: 12
                    y: 4
                    width: parent.width - 24
                    spacing: 8

                    SymbolIcon {
                        Layout.preferredWidth: 12
                        Layout.alignment: Qt.AlignTop
                        Layout.topMargin: 2
                        symbol: result.symbol
                        size: 10
                        color: result.passed ? Theme.green : Theme.delText
                    }
                    Text {
                        objectName: "flowResultName"
                        Layout.alignment: Qt.AlignTop
                        text: result.name
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pointSize: 11.5 * 0.75
                        font.weight: Font.Medium
                        color: Theme.text2
                    }
                    TextEdit {
                        objectName: "flowResultMessage"
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignTop
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        textFormat: TextEdit.PlainText
                        text: result.message
                        font.family: Theme.fontFamily
                        font.pointSize: 11.5 * 0.75
                        color: result.passed ? Theme.text3 : Theme.delText
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }
        }
    }
}
