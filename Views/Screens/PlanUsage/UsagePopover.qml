pragma ComponentBehavior: Bound
import QtQuick
import Varnel.Design
import Varnel.Screens

// The detail card of one plan account: its mark, name and plan; then both
// windows as blocks (or the compact bars when neither has a pace) with when
// they were read, or, without a reading, a word on when usage appears.
Column {
    id: root

    property string name
    property string kind: "claude"
    property string plan
    property bool hasReading: false
    property string hint
    property usagePace shortPace
    property bool hasShortPace: false
    property usagePace weekPace
    property bool hasWeekPace: false
    property bool showBars: false
    property usageInfo info
    property string updatedText

    padding: 14
    spacing: 10

    Row {
        spacing: 6
        BrandLogo {
            anchors.verticalCenter: parent.verticalCenter
            agent: root.kind
            size: 14
        }
        Text {
            objectName: "popoverName"
            anchors.verticalCenter: parent.verticalCenter
            text: root.name
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: Theme.text
        }
        Text {
            objectName: "popoverPlan"
            visible: root.plan.length > 0
            anchors.verticalCenter: parent.verticalCenter
            text: root.plan
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.text4
        }
    }

    Text {
        objectName: "popoverHint"
        visible: !root.hasReading
        width: 220
        wrapMode: Text.Wrap
        text: root.hint
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 11
        color: Theme.text3
    }

    Column {
        objectName: "popoverReading"
        visible: root.hasReading
        width: 300
        spacing: 12
        UsageWindowBlock {
            objectName: "popoverShort"
            visible: root.hasShortPace
            width: parent.width
            title: "5 horas"
            pace: root.shortPace
        }
        UsageWindowBlock {
            objectName: "popoverWeek"
            visible: root.hasWeekPace
            width: parent.width
            title: "Semana"
            pace: root.weekPace
        }
        UsageBars {
            objectName: "popoverBars"
            visible: root.showBars
            width: parent.width
            info: root.info
        }
        Text {
            objectName: "popoverUpdated"
            text: root.updatedText
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 10
            color: Theme.text4
        }
    }
}
