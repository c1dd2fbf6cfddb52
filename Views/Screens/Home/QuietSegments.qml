pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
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
// From the keyboard the group is one stop of Tab, on the chosen segment;
// Left and Right move to the segment beside it and choose it, as a group
// of radio buttons does.
Item {
    id: root

    property alias model: repeater.model
    property string selection
    // Names the segments "<namePrefix><value>".
    property string namePrefix: "segment_"
    property rect lens: Qt.rect(0, 0, 0, 0)
    property bool hasChoice: false
    // What the choices choose, read out for the group.
    property string accessibleName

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
        Accessible.role: Accessible.Grouping
        Accessible.name: root.accessibleName

        Repeater {
            id: repeater
            // Each segment is one choice of several: read out as a radio
            // button, checked while it is the selection.
            delegate: T.RadioButton {
                id: segment
                required property int index
                required property string value
                required property string title
                required property string symbol
                readonly property bool on: value === root.selection

                objectName: root.namePrefix + value
                hoverEnabled: true
                leftPadding: 11
                rightPadding: 11
                implicitWidth: implicitContentWidth + leftPadding + rightPadding
                implicitHeight: 26
                autoExclusive: false
                checked: on
                Accessible.name: title
                scale: pressed ? 0.96 : 1
                Behavior on scale { MotionAnimation { motion: Motion.spring(0.12, 0.85) } }
                indicator: null
                // One stop of Tab for the group: the chosen segment, or the
                // first while none is chosen.
                activeFocusOnTab: on || (!root.hasChoice && index === 0)
                Keys.onLeftPressed: root.step(index, -1)
                Keys.onRightPressed: root.step(index, 1)
                // The owner sets `selection` (its binding stays whole); a
                // click checks the segment by itself, the selection decides.
                onClicked: choose()
                // A screen reader chooses it as a click does.
                Accessible.onPressAction: choose()
                Accessible.onToggleAction: choose()
                function choose() {
                    root.activated(value)
                    checked = on
                }

                function report() {
                    if (on)
                        root.lens = Qt.rect(x, 0, width, height)
                    root.hasChoice = root.hasChoiceNow()
                }
                onOnChanged: {
                    checked = on
                    report()
                }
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

                FocusRing {
                    objectName: "focusRing"
                    anchors.fill: parent
                    shapeRadius: height / 2
                    visible: segment.visualFocus
                }
            }
        }
    }

    // The keyboard's move from segment `from` by `by` (wrapping round):
    // the focus goes along, still shown as the keyboard's, and the segment
    // it reaches is chosen.
    function step(from: int, by: int) {
        if (repeater.count === 0)
            return
        const to = (from + by + repeater.count) % repeater.count
        const next = repeater.itemAt(to) as T.RadioButton
        if (!next)
            return
        next.forceActiveFocus(Qt.TabFocusReason)
        next.clicked()
    }

    function hasChoiceNow(): bool {
        for (let i = 0; i < repeater.count; ++i) {
            const it = repeater.itemAt(i) as T.RadioButton
            if (it && it.objectName === root.namePrefix + root.selection)
                return true
        }
        return false
    }
    onSelectionChanged: hasChoice = hasChoiceNow()
}
