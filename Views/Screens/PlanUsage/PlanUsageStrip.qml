import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// One plan account at the foot of the sidebar: its brand mark, a thin bar
// of its worst window and the percentage. Resting the pointer on it opens
// its detail card after a moment; a click opens the agents screen.
AbstractButton {
    id: root

    required property int index
    required property string name
    required property string kind
    required property string plan
    required property string spokenLabel
    required property string percentText
    required property int percentTone
    required property real used
    required property real marker
    required property bool hasReading
    required property string hint
    required property usagePace shortPace
    required property bool hasShortPace
    required property usagePace weekPace
    required property bool hasWeekPace
    required property bool showBars
    required property usageInfo info
    required property string updatedText

    // The pointer is over the strip; the card is open.
    property bool hovering: false
    property bool showing: false

    signal activated(int row)

    objectName: "planStrip"
    hoverEnabled: true
    padding: 0
    leftPadding: 6
    rightPadding: 6
    topPadding: 4
    bottomPadding: 4
    Accessible.role: Accessible.Button
    Accessible.name: spokenLabel
    onClicked: activated(index)

    onHoveredChanged: {
        hovering = hovered
        if (!hovered) {
            showing = false
            delay.stop()
        } else {
            delay.restart()
        }
    }
    Timer {
        id: delay
        interval: 300
        onTriggered: if (root.hovering) root.showing = true
    }
    onShowingChanged: showing ? card.open() : card.close()

    background: Rectangle {
        radius: 8
        color: root.hovering ? Theme.hover : "transparent"
    }
    contentItem: Row {
        spacing: 7
        Accessible.ignored: true
        BrandLogo {
            anchors.verticalCenter: parent.verticalCenter
            agent: root.kind
            size: 13
            Accessible.ignored: true
        }
        UsageBar {
            anchors.verticalCenter: parent.verticalCenter
            // Flexible from 28 to 70 points: the host shares out the row.
            width: Math.max(28, Math.min(70, root.barWidth))
            height: 4
            used: root.used
            marker: root.marker
        }
        Text {
            objectName: "stripPercent"
            anchors.verticalCenter: parent.verticalCenter
            text: root.percentText
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 11
            font.weight: Font.Medium
            color: root.percentTone === 2 ? Theme.delText : root.percentTone === 3 ? Theme.text4 : Theme.text3
            Accessible.ignored: true
        }
    }
    // The bar's share of the width the host gives the strip.
    property real barWidth: 70

    UsageCard {
        id: card
        objectName: "planStripCard"
        anchorItem: root
        side: "below"
        onClosed: root.showing = false
        contentItem: UsagePopover {
            name: root.name
            kind: root.kind
            plan: root.plan
            hasReading: root.hasReading
            hint: root.hint
            shortPace: root.shortPace
            hasShortPace: root.hasShortPace
            weekPace: root.weekPace
            hasWeekPace: root.hasWeekPace
            showBars: root.showBars
            info: root.info
            updatedText: root.updatedText
        }
    }

    FocusRing {
        objectName: "focusRing"
        anchors.fill: parent
        shapeRadius: (root.background as Rectangle)?.radius ?? 0
        visible: root.visualFocus
    }
}
