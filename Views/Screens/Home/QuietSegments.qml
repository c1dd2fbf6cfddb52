pragma ComponentBehavior: Bound
import QtQuick
import Varnel.Design

// The quiet segmented control: text segments with no frame of their own,
// where only the chosen one has a soft capsule behind it; the capsule glides
// to the newly picked segment.
//   QuietSegments {
//       model: ComposeModeListModel {}   // roles value, title, symbol
//       selection: home.mode
//       onActivated: value => home.mode = value
//   }
// A click reports the segment's value; the owner's `selection` follows.
Item {
    id: root

    property alias model: repeater.model
    property string selection
    // Names the segments "<namePrefix><value>".
    property string namePrefix: "segment_"
    property rect lens: Qt.rect(0, 0, 0, 0)
    property bool hasChoice: false

    signal activated(string value)

    implicitWidth: row.implicitWidth
    implicitHeight: 26

    // The capsule behind the chosen segment; none when nothing matches.
    Rectangle {
        objectName: "segmentLens"
        x: root.lens.x
        width: root.lens.width
        height: 26
        radius: 13
        color: Theme.selected
        visible: root.hasChoice && width > 0
        Behavior on x { MotionAnimation { motion: Motion.spring(0.34, 0.8) } }
        Behavior on width { MotionAnimation { motion: Motion.spring(0.34, 0.8) } }
    }

    Row {
        id: row
        spacing: 2

        Repeater {
            id: repeater
            delegate: PressButton {
                id: segment
                required property string value
                required property string title
                required property string symbol
                readonly property bool on: value === root.selection

                objectName: root.namePrefix + value
                pressScale: 0.96
                hoverEnabled: true
                leftPadding: 11
                rightPadding: 11
                implicitWidth: implicitContentWidth + leftPadding + rightPadding
                implicitHeight: 26
                Accessible.name: title
                Accessible.role: Accessible.PageTab
                Accessible.selected: on
                // The owner sets `selection` (its binding stays whole).
                onClicked: root.activated(value)

                function report() {
                    if (on)
                        root.lens = Qt.rect(x, 0, width, height)
                    root.hasChoice = root.hasChoiceNow()
                }
                onOnChanged: report()
                onXChanged: report()
                onWidthChanged: report()
                Component.onCompleted: report()

                contentItem: Row {
                        spacing: 5
                        SymbolIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            visible: segment.symbol.length > 0
                            symbol: segment.symbol
                            size: 10.5
                            color: segment.on ? Theme.text : Theme.text4
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: segment.title
                            textFormat: Text.PlainText
                            maximumLineCount: 1
                            font.family: Theme.fontFamily
                            font.pixelSize: 12
                            font.weight: segment.on ? Font.DemiBold : Font.Medium
                            color: segment.on ? Theme.text : Theme.text4
                        }
                }
                background: Item {}
            }
        }
    }

    function hasChoiceNow(): bool {
        for (let i = 0; i < repeater.count; ++i) {
            const it = repeater.itemAt(i) as PressButton
            if (it && it.objectName === root.namePrefix + root.selection)
                return true
        }
        return false
    }
    onSelectionChanged: hasChoice = hasChoiceNow()
}
