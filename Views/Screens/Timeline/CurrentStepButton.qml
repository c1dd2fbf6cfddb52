import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Varnel.Design
import Varnel.Screens

// The pill's button that names the step shown, sums up the steps and opens
// or closes the track: the step's number and title, the summary, a chevron
// that turns with the track and the shortcut's key caps.
T.AbstractButton {
    id: root

    required property TimelineModel timeline
    property bool expanded: false
    signal toggle()

    visible: root.timeline.hasCurrent
    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    implicitWidth: implicitContentWidth
    implicitHeight: 32
    Accessible.role: Accessible.Button
    Accessible.name: root.expanded ? root.timeline.closeHelp : root.timeline.openHelp
    Accessible.description: root.timeline.currentLabel
    onClicked: {
        root.tipArmed = false;
        root.toggle();
    }

    // A click hides the help until the pointer comes back, with the words
    // for the new state.
    property bool tipArmed: true
    onHoveredChanged: root.tipArmed = true
    ToolTip.visible: root.hovered && root.tipArmed
    ToolTip.text: root.expanded ? root.timeline.closeHelp : root.timeline.openHelp
    ToolTip.delay: 600

    background: null
    contentItem: Row {
        spacing: 8
        Ticker {
            objectName: "dockCurrent"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, 200)
            text: root.timeline.currentLabel
            font: Qt.font({ family: Theme.fontFamily, pixelSize: 12 })
            color: Theme.text3
        }
        MetaLine {
            objectName: "dockSummary"
            anchors.verticalCenter: parent.verticalCenter
            parts: [root.timeline.summary]
            size: 10
            color: Theme.text4
        }
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            symbol: "chevron.up"
            size: 9
            font.weight: Font.Bold
            color: Theme.text4
            rotation: root.expanded ? 180 : 0
            Behavior on rotation { MotionAnimation { motion: Motion.spring(0.38, 0.82) } }
        }
        Keycap {
            anchors.verticalCenter: parent.verticalCenter
            keys: Facts.keycapSplit(root.timeline.toggleKeys)
            size: 9
        }
    }

    FocusRing {
        objectName: "focusRing"
        anchors.fill: parent
        shapeRadius: (root.background as Rectangle)?.radius ?? 0
        visible: root.visualFocus
    }
}
