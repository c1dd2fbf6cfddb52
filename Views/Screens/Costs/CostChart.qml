pragma ComponentBehavior: Bound
import QtQuick
import Varnel.Design
import Varnel.Screens

// The daily cost of the last 30 days: one coral bar a day over grid lines
// with their values on the left, some dates under the bars.
Item {
    id: root

    required property CostChartModel bars
    required property CostAxisModel axis

    implicitHeight: 120
    Accessible.role: Accessible.Chart
    Accessible.name: "Custo por dia nos últimos 30 dias"

    readonly property real labelWidth: 28
    readonly property real plotHeight: height - 16

    // The value axis: a line and its label at each value.
    Repeater {
        model: root.axis
        delegate: Item {
            id: tick
            required property real share
            required property string label
            width: root.width
            y: root.plotHeight * (1 - share)
            Rectangle {
                x: root.labelWidth
                width: parent.width - root.labelWidth
                height: 1
                color: Theme.hairline
            }
            Text {
                width: root.labelWidth - 6
                y: -height / 2
                horizontalAlignment: Text.AlignRight
                text: tick.label
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 9
                color: Theme.text4
            }
        }
    }

    Row {
        id: barRow
        x: root.labelWidth + 2
        width: root.width - x
        height: root.plotHeight
        spacing: 2
        Repeater {
            model: root.bars
            delegate: Item {
                id: bar
                required property real share
                required property string day
                required property string cost
                width: (barRow.width - barRow.spacing * 29) / 30
                height: barRow.height
                Accessible.role: Accessible.StaticText
                Accessible.name: bar.cost
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: Math.max(0, parent.height * bar.share)
                    radius: 1.5
                    color: Theme.coral
                }
                Text {
                    visible: bar.day.length > 0
                    y: parent.height + 3
                    // Centred under its bar, kept inside the chart.
                    x: Math.max(-bar.x - barRow.x + root.labelWidth,
                                Math.min((parent.width - width) / 2, barRow.width - bar.x - width))
                    text: bar.day
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 9
                    color: Theme.text4
                }
            }
        }
    }
}
