import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The task's pull request: its number and state (merged, closed, or how
// its CI checks stand); a click opens it in the browser.
CapsuleButton {
    id: root

    required property BranchBarModel bar

    kind: "secondary"
    text: root.bar.prName
    Accessible.name: root.bar.prName
    onClicked: root.bar.openPullRequest()
    ToolTip.visible: hovered
    ToolTip.text: root.bar.prTooltip

    contentItem: Row {
        spacing: 6
        SymbolIcon {
            symbol: "arrow.triangle.pull"
            size: 12
            color: Theme.text3
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            text: root.bar.prName
            textFormat: Text.PlainText
            font: root.font
            color: Theme.text
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            visible: root.bar.prState !== ""
            text: "·"
            font: root.font
            color: Theme.text4
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            objectName: "prState"
            visible: root.bar.prState !== ""
            text: root.bar.prState
            textFormat: Text.PlainText
            font: root.font
            color: root.bar.prStateColor !== "" ? Theme.tokenFor(root.bar.prStateColor, Theme.dark) : Theme.text3
            anchors.verticalCenter: parent.verticalCenter
        }
        SymbolIcon {
            symbol: "arrow.up.right"
            size: 9
            color: Theme.text4
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
