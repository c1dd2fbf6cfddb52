import QtQuick
import QtQuick.Controls
import Varnel.Design

// One agent account's plan usage in the tray panel: its mark, name and
// plan, then a line per plan-limit window, or the words for no reading.
Item {
    id: root

    required property string profileId
    required property string kind
    required property string name
    required property string plan
    required property string help
    required property int lineCount
    required property string emptyText
    required property string firstTitle
    required property real firstUsed
    required property real firstMarker
    required property string firstPercent
    required property bool firstHigh
    required property string firstReset
    required property string secondTitle
    required property real secondUsed
    required property real secondMarker
    required property string secondPercent
    required property bool secondHigh
    required property string secondReset

    objectName: "trayUsageRow"
    implicitHeight: column.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: name + " · " + help

    HoverHandler { id: hover }
    ToolTip.visible: hover.hovered
    ToolTip.delay: 600
    ToolTip.text: help

    Column {
        id: column
        width: root.width
        spacing: 6

        Row {
            spacing: 6
            BrandLogo {
                agent: root.kind
                size: 13
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                text: root.name
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 12
                font.weight: Font.Medium
                color: Theme.text
                maximumLineCount: 1
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                visible: root.plan.length > 0
                text: root.plan
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 11
                color: Theme.text4
                maximumLineCount: 1
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        Text {
            objectName: "trayUsageNone"
            visible: root.emptyText.length > 0
            text: root.emptyText
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 11
            color: Theme.text4
        }
        TrayUsageLine {
            visible: root.lineCount > 0
            width: column.width
            title: root.firstTitle
            used: root.firstUsed
            marker: root.firstMarker
            percent: root.firstPercent
            high: root.firstHigh
            reset: root.firstReset
        }
        TrayUsageLine {
            visible: root.lineCount > 1
            width: column.width
            title: root.secondTitle
            used: root.secondUsed
            marker: root.secondMarker
            percent: root.secondPercent
            high: root.secondHigh
            reset: root.secondReset
        }
    }
}
