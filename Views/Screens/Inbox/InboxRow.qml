pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Varnel.Design

// One inbox event: its kind's symbol, the task's title and the time, what
// happened, and the unread dot. Only a row whose task still exists (and is
// not archived) reacts to the pointer.
PressButton {
    id: root

    required property int index
    required property string symbol
    required property string symbolColor
    required property string shownTitle
    required property bool active
    required property bool archivedNote
    required property string detail
    required property string when
    required property string dateHelp
    required property string accessibleLabel
    required property bool unread
    required property string closedNote
    required property string reopenName
    property string reopenWord

    signal activated(int row)
    signal reopened(int row)

    objectName: "inboxRow"
    pressScale: 0.98
    enabled: active
    hoverEnabled: true
    implicitHeight: content.height + 16
    Accessible.role: Accessible.Button
    Accessible.name: accessibleLabel
    onClicked: activated(index)

    background: Rectangle {
        radius: 10
        color: root.active && root.hovered ? Theme.hover : "transparent"
    }

    Item {
        anchors.fill: parent
        Row {
            id: content
            x: 8
            y: 8
            width: parent.width - 16
            spacing: 10

            Item {
                width: 20
                height: 18
                SymbolIcon {
                    anchors.centerIn: parent
                    symbol: root.symbol
                    size: 13
                    color: Theme.tokenFor(root.symbolColor, Theme.dark)
                }
            }

            Column {
                width: content.width - 20 - 7 - 2 * content.spacing
                spacing: 2
                Item {
                    width: parent.width
                    height: titleText.implicitHeight
                    Text {
                        id: titleText
                        objectName: "inboxRowTitle"
                        anchors.left: parent.left
                        anchors.right: whenText.left
                        anchors.rightMargin: 6
                        text: root.shownTitle
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                        font.weight: root.unread ? Font.DemiBold : Font.Medium
                        color: Theme.text
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Text {
                        id: whenText
                        anchors.right: parent.right
                        anchors.baseline: titleText.baseline
                        text: root.when
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 11
                        color: Theme.text4
                        ToolTip.visible: timeHover.hovered
                        ToolTip.text: root.dateHelp
                        HoverHandler { id: timeHover }
                    }
                }
                Text {
                    width: parent.width
                    text: root.detail
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    color: Theme.text3
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                // The task's project is closed: said, with the way back.
                Row {
                    visible: root.closedNote !== ""
                    spacing: 8
                    Text {
                        objectName: "inboxRowClosed"
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.closedNote
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 11
                        font.weight: Font.Medium
                        color: Theme.amber
                    }
                    CapsuleButton {
                        objectName: "inboxRowReopen"
                        anchors.verticalCenter: parent.verticalCenter
                        topPadding: 3
                        bottomPadding: 3
                        leftPadding: 10
                        rightPadding: 10
                        font.pixelSize: 11
                        text: root.reopenWord
                        Accessible.name: root.reopenName
                        ToolTip.visible: hovered
                        ToolTip.delay: 600
                        ToolTip.text: root.reopenName
                        onClicked: root.reopened(root.index)
                    }
                }
                Text {
                    objectName: "inboxRowArchived"
                    visible: root.archivedNote
                    text: "tarefa arquivada"
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                    color: Theme.text4
                }
            }

            Rectangle {
                objectName: "inboxRowDot"
                y: 5
                width: 7
                height: 7
                radius: 3.5
                color: Theme.accent
                opacity: root.unread ? 1 : 0
            }
        }
    }
}
