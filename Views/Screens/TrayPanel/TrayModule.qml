import QtQuick
import Varnel.Design

// One titled card of the tray panel: an optional coloured dot, the title,
// an optional count (absent: -1), an accessory at the trailing end, then
// the rows given as its children.
Rectangle {
    id: root

    property string title
    property int count: -1
    property color dot: "transparent"
    property bool hasDot: false
    default property alias content: body.data
    property alias accessory: accessorySlot.data

    implicitHeight: stack.implicitHeight + 20
    radius: 14
    color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.055)

    Column {
        id: stack
        x: 10
        y: 10
        width: root.width - 20
        spacing: 8

        Item {
            width: stack.width
            height: Math.max(headerRow.implicitHeight, accessorySlot.childrenRect.height)

            Row {
                id: headerRow
                x: 2
                spacing: 6
                anchors.verticalCenter: parent.verticalCenter

                Rectangle {
                    visible: root.hasDot
                    width: 6
                    height: 6
                    radius: 3
                    color: root.dot
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    objectName: "trayModuleTitle"
                    text: root.title
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    color: Theme.text3
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    objectName: "trayModuleCount"
                    visible: root.count >= 0
                    text: String(root.count)
                    textFormat: Text.PlainText
                    font.family: Theme.monoFamily
                    font.pixelSize: 11
                    color: Theme.text4
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            Item {
                id: accessorySlot
                anchors.right: parent.right
                anchors.rightMargin: 2
                anchors.verticalCenter: parent.verticalCenter
                width: childrenRect.width
                height: childrenRect.height
            }
        }

        Column {
            id: body
            width: stack.width
        }
    }
}
