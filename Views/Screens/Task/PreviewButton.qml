import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// Starts and stops the task copy's site, and tells its state: not running,
// starting, or running on its port. Absent when nothing could be started.
CapsuleButton {
    id: root

    required property string taskId

    PreviewButtonModel {
        id: preview
        taskId: root.taskId
    }

    visible: preview.shown
    kind: "secondary"
    text: preview.title
    font.pixelSize: 11
    topPadding: 5
    bottomPadding: 5
    leftPadding: 11
    rightPadding: 12
    Accessible.name: preview.title
    Accessible.description: preview.tooltip
    onClicked: preview.toggle()
    ToolTip.visible: hovered
    ToolTip.text: preview.tooltip

    contentItem: Row {
        spacing: 5
        SymbolIcon {
            objectName: "previewSymbol"
            symbol: preview.symbol
            size: 11
            color: Theme.text
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            objectName: "previewTitle"
            text: root.text
            textFormat: Text.PlainText
            font: root.font
            color: Theme.text
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
