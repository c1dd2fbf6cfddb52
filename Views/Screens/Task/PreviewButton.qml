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

    // With its symbol only, where a bar has no room for its title: the
    // title then heads its help text.
    property bool compactForm: false
    // The two forms' widths, whichever shows, for a bar choosing one.
    readonly property real fullWidth: 11 + 12 + symbolMetrics.advanceWidth + 5 + titleMetrics.advanceWidth
    readonly property real compactWidth: 8 + 8 + symbolMetrics.advanceWidth
    TextMetrics {
        id: titleMetrics
        font: root.font
        text: root.text
    }
    TextMetrics {
        id: symbolMetrics
        font: symbolSample.font
        text: symbolSample.text
    }
    // Measured only, never shown.
    SymbolIcon {
        id: symbolSample
        visible: false
        symbol: preview.symbol
        size: 11
    }

    visible: preview.shown
    kind: "secondary"
    text: preview.title
    font.pixelSize: 11
    topPadding: 5
    bottomPadding: 5
    leftPadding: compactForm ? 8 : 11
    rightPadding: compactForm ? 8 : 12
    Accessible.name: preview.title
    Accessible.description: preview.tooltip
    onClicked: preview.toggle()
    ToolTip.visible: hovered
    ToolTip.text: compactForm ? preview.compactTooltip : preview.tooltip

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
            visible: !root.compactForm
            text: root.text
            textFormat: Text.PlainText
            font: root.font
            color: Theme.text
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
