import QtQuick
import Varnel.Design
import Varnel.Screens

// One plan window as a small titled block: the title and the time left, the
// percentage, the bar with the elapsed-time marker, and the pace with the
// forecast. Made only for a window that has a pace.
Column {
    id: root

    property string title
    property usagePace pace

    spacing: 5

    // The header: title and time left on one baseline, the percentage at
    // the trailing end.
    Item {
        width: root.width
        height: Math.max(titleText.implicitHeight, percent.implicitHeight)
        Text {
            id: titleText
            objectName: "blockTitle"
            text: root.title
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: Theme.text2
        }
        Text {
            objectName: "blockRemaining"
            x: titleText.width + 6
            width: Math.min(implicitWidth, Math.max(0, parent.width - x - percent.implicitWidth - 8))
            elide: Text.ElideRight
            anchors.baseline: titleText.baseline
            text: UsageFacts.remainingText(root.pace)
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pointSize: 10.5 * 0.75
            color: Theme.text4
        }
        Text {
            id: percent
            objectName: "blockPercent"
            anchors.right: parent.right
            anchors.baseline: titleText.baseline
            text: UsageFacts.percentText(root.pace.used)
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: UsageFacts.blockDanger(root.pace.used) ? Theme.delText : Theme.text2
        }
    }

    UsageBar {
        width: root.width
        height: 5
        used: root.pace.used
        marker: root.pace.elapsed
    }

    // The footer: the pace and, at the trailing end, the forecast; the
    // forecast goes under the pace when the two do not fit on one line.
    Item {
        id: footer
        readonly property bool stacked: paceLine.implicitWidth + 8 + forecastLine.implicitWidth > width
        width: root.width
        height: stacked ? paceLine.implicitHeight + 2 + forecastLine.implicitHeight
                        : Math.max(paceLine.implicitHeight, forecastLine.implicitHeight)
        Text {
            id: paceLine
            objectName: "blockPace"
            width: Math.min(implicitWidth, parent.width)
            elide: Text.ElideRight
            text: UsageFacts.paceText(root.pace)
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pointSize: 10.5 * 0.75
            color: Theme.text4
        }
        Text {
            id: forecastLine
            objectName: "blockForecast"
            x: footer.stacked ? 0 : parent.width - width
            y: footer.stacked ? paceLine.implicitHeight + 2 : 0
            width: Math.min(implicitWidth, parent.width)
            elide: Text.ElideRight
            text: UsageFacts.forecast(root.pace)
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pointSize: 10.5 * 0.75
            color: root.pace.runsOut ? Theme.amber : Theme.text4
        }
    }
}
