pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Varnel.Design

// The segmented control: choices on one glass capsule with a lit lens behind
// the chosen one that glides to the next choice.
//   GlassSegments {
//       items: [{ value: "agent", title: "Agente", symbol: "terminal" }, ...]
//       selection: store.tab
//       onActivated: value => store.tab = value
//   }
// Choosing an item sets `selection` and emits `activated(value)`.
Rectangle {
    id: root

    property var items: []
    property var selection
    property bool fill: false
    property bool iconsOnly: false
    property bool compact: false
    readonly property real pad: compact ? 2 : 3
    property rect lensRect: Qt.rect(0, 0, 0, 0)
    readonly property bool hasChoice: {
        for (const it of root.items || [])
            if (it.value === root.selection)
                return true
        return false
    }

    signal activated(var value)

    // Filling the width it is given, its items take their share of that
    // width; its own width then comes from the items' natural widths, not
    // from those shares, which would feed the given width back into itself.
    implicitWidth: (fill ? naturalRowWidth() : row.implicitWidth) + pad * 2
    function naturalRowWidth() {
        let sum = 0
        for (let i = 0; i < repeater.count; ++i) {
            const item = repeater.itemAt(i)
            if (item)
                sum += item.implicitWidth
        }
        return sum + row.spacing * Math.max(0, repeater.count - 1)
    }
    implicitHeight: row.implicitHeight + pad * 2
    radius: height / 2
    color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, Theme.dark ? 0.07 : 0.05)
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, Theme.dark ? 0.10 : 0.55)

    function choose(value) {
        root.selection = value
        root.activated(value)
    }

    GlassLens {
        x: root.lensRect.x + root.pad
        y: root.lensRect.y + root.pad
        width: root.lensRect.width
        height: root.lensRect.height
        visible: root.hasChoice && width > 0
        Behavior on x { MotionAnimation { motion: Motion.spring(0.38, 0.72) } }
        Behavior on width { MotionAnimation { motion: Motion.spring(0.38, 0.72) } }
    }

    Row {
        id: row
        x: root.pad
        y: root.pad
        width: root.fill ? root.width - root.pad * 2 : implicitWidth
        spacing: 2

        Repeater {
            id: repeater
            model: root.items
            delegate: PressButton {
                id: item
                required property var modelData
                required property int index
                readonly property bool chosen: modelData.value === root.selection
                readonly property bool showIcon: !!modelData.symbol
                readonly property real hpad: root.compact ? 6 : (root.iconsOnly ? 10 : 14)

                pressScale: 0.96
                leftPadding: hpad
                rightPadding: hpad
                topPadding: root.compact ? 3 : 6
                bottomPadding: root.compact ? 3 : 6
                width: root.fill ? (row.width - row.spacing * (repeater.count - 1)) / Math.max(1, repeater.count)
                                 : implicitWidth
                implicitWidth: implicitContentWidth + leftPadding + rightPadding
                implicitHeight: implicitContentHeight + topPadding + bottomPadding
                font.family: Theme.fontFamily
                font.pixelSize: root.compact ? 10.5 : 12
                font.weight: chosen ? Font.DemiBold : Font.Medium
                Accessible.name: modelData.title
                Accessible.role: Accessible.PageTab
                Accessible.selected: chosen
                // With icons only, every item offers its title as help.
                readonly property string help: root.iconsOnly ? modelData.title : ""
                ToolTip.visible: help !== "" && hovered
                ToolTip.text: help
                hoverEnabled: true
                onClicked: root.choose(modelData.value)

                function report() {
                    if (chosen)
                        root.lensRect = Qt.rect(x, 0, width, height)
                }
                onChosenChanged: report()
                onXChanged: report()
                onWidthChanged: report()
                onHeightChanged: report()
                Component.onCompleted: report()

                contentItem: Row {
                    spacing: 5
                    SymbolIcon {
                        visible: item.showIcon
                        symbol: item.modelData.symbol || ""
                        size: item.font.pixelSize
                        width: root.iconsOnly ? 18 : implicitWidth
                        color: item.chosen ? Theme.text : Theme.text3
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Text {
                        visible: !(root.iconsOnly && item.showIcon)
                        text: item.modelData.title
                        textFormat: Text.PlainText
                        font: item.font
                        color: item.chosen ? Theme.text : Theme.text3
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
        }
    }
}
