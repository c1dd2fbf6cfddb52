pragma ComponentBehavior: Bound
import QtQuick
import Varnel.Design
import Varnel.Screens

// The one-line summary of the work under way: who needs you, how many are
// working, today's steps and what waits for review, each in its state's
// colour, with " · " between them.
Row {
    id: root

    readonly property HomeSummaryModel summary: HomeSummaryModel {}

    spacing: 0
    Accessible.role: Accessible.StaticText
    Accessible.name: summary.spoken

    Repeater {
        model: root.summary
        delegate: Row {
            id: part
            required property string text
            required property string status
            required property bool separated
            required property int index
            objectName: "summaryPart_" + index
            Text {
                visible: part.separated
                text: " · "
                font.family: Theme.monoFamily
                font.pixelSize: 11
                color: Theme.text4
            }
            Text {
                text: part.text
                textFormat: Text.PlainText
                font.family: Theme.monoFamily
                font.pixelSize: 11
                color: part.status === "running" ? Theme.blue
                     : part.status === "waiting" ? Theme.amber
                     : part.status === "review" ? Theme.green : Theme.text4
            }
        }
    }
}
