import QtQuick
import QtQuick.Controls
import Varnel.Design

// The small capsule at the end of a project header that marks every task
// ready for review as reviewed; nothing while none is ready.
Item {
    id: root

    property int count: 0
    property string help
    property string accessibleName
    signal activated()

    visible: opacity > 0
    opacity: count >= 1 ? 1 : 0
    Behavior on opacity { MotionAnimation { motion: Motion.snappy } }
    implicitWidth: count >= 1 ? button.implicitWidth + 4 : 0
    implicitHeight: 18

    PressButton {
        id: button
        objectName: "reviewAllButton"
        pressScale: 0.94
        hoverEnabled: true
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: content.implicitWidth + 12
        implicitHeight: 18
        enabled: root.count >= 1
        Accessible.name: root.accessibleName
        ToolTip.visible: hovered
        ToolTip.delay: 600
        ToolTip.text: root.help
        onClicked: root.activated()

        readonly property color ink: hovered ? Theme.green : Theme.text3

        background: Rectangle {
            radius: height / 2
            color: button.hovered ? Qt.rgba(Theme.green.r, Theme.green.g, Theme.green.b, 0.14) : Theme.hover
        }
        Item {
            anchors.fill: parent
            Row {
                id: content
                anchors.centerIn: parent
                spacing: 3
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "checkmark"
                    size: 8.5
                    font.bold: true
                    color: button.ink
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: String(root.count)
                    textFormat: Text.PlainText
                    font.family: Theme.monoFamily
                    font.pixelSize: 10
                    font.weight: Font.DemiBold
                    color: button.ink
                }
            }
        }
    }
}
