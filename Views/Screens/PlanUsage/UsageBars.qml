pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The two windows of one account as compact rows (title, bar, percentage,
// reset time), under a tooltip that says when the numbers were read. A
// window that has renewed is not shown.
Column {
    id: root

    property usageInfo info

    readonly property UsageBarRowsModel rows: UsageBarRowsModel { info: root.info }

    spacing: 5

    HoverHandler { id: hover }
    ToolTip.visible: hover.hovered && !barHover.anyHovered
    ToolTip.delay: 600
    ToolTip.text: rows.tooltip

    // Whether a bar of a row shows its own tooltip (over the stack's).
    QtObject {
        id: barHover
        property bool anyHovered: false
    }

    Repeater {
        model: root.rows
        delegate: Item {
            id: row
            required property string title
            required property real used
            required property string percentText
            required property real marker
            required property string tip
            required property string resetText

            width: root.width
            height: 14

            Text {
                id: titleText
                objectName: "barsTitle"
                width: 46
                anchors.verticalCenter: parent.verticalCenter
                text: row.title
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 10
                color: Theme.text4
            }
            UsageBar {
                id: bar
                objectName: "barsBar"
                x: titleText.width + 8
                width: percent.x - 8 - x
                height: 5
                anchors.verticalCenter: parent.verticalCenter
                used: row.used
                marker: row.marker
                HoverHandler {
                    id: barHoverHandler
                    onHoveredChanged: barHover.anyHovered = hovered && row.tip.length > 0
                }
                ToolTip.visible: barHoverHandler.hovered && row.tip.length > 0
                ToolTip.delay: 600
                ToolTip.text: row.tip
            }
            Text {
                id: percent
                objectName: "barsPercent"
                width: 34
                x: reset.visible ? reset.x - 8 - width : row.width - width
                anchors.verticalCenter: parent.verticalCenter
                horizontalAlignment: Text.AlignRight
                text: row.percentText
                textFormat: Text.PlainText
                font.family: Theme.monoFamily
                font.pixelSize: 10
                color: Theme.text4
            }
            Text {
                id: reset
                objectName: "barsReset"
                visible: row.resetText.length > 0
                width: 112
                x: row.width - width
                anchors.verticalCenter: parent.verticalCenter
                text: row.resetText
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: 10
                color: Theme.text4
            }
        }
    }
}
