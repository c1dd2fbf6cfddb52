import QtQuick
import Varnel.Design
import Varnel.Screens

// The sheet's content: the header over the set-up, or over the running
// queue once the store holds one for the project.
FocusScope {
    id: root

    required property DeliveryQueueSheetModel model
    signal closeRequested()

    implicitWidth: model.sheetWidth
    implicitHeight: column.implicitHeight + 48

    Keys.onEscapePressed: root.closeRequested()

    Column {
        id: column
        x: 24
        y: 24
        width: root.width - 48
        spacing: 16

        Row {
            width: parent.width
            spacing: 12
            Rectangle {
                width: 40
                height: 40
                radius: 20
                color: Qt.rgba(Theme.green.r, Theme.green.g, Theme.green.b, 0.12)
                SymbolIcon {
                    anchors.centerIn: parent
                    symbol: "square.stack.3d.up"
                    size: 18
                    color: Theme.green
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 52 - count.width
                spacing: 2
                Text {
                    text: "Levar várias pro projeto"
                    font.family: Theme.fontFamily
                    font.pixelSize: 17
                    font.weight: Font.DemiBold
                    color: Theme.text
                }
                Text {
                    objectName: "queueSubtitle"
                    width: parent.width
                    text: root.model.subtitle
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    color: Theme.text4
                }
            }
            Text {
                id: count
                objectName: "queueCount"
                anchors.verticalCenter: parent.verticalCenter
                visible: root.model.countShown
                text: root.model.countText
                textFormat: Text.PlainText
                font.family: Theme.monoFamily
                font.pixelSize: 11
                color: Theme.text4
            }
        }

        QueueSetup {
            width: parent.width
            visible: !root.model.hasQueue
            model: root.model
            onCloseRequested: root.closeRequested()
        }

        QueueRunning {
            width: parent.width
            visible: root.model.hasQueue
            model: root.model
            onCloseRequested: root.closeRequested()
        }
    }
}
