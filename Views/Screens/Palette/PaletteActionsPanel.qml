pragma ComponentBehavior: Bound
import QtQuick
import Varnel.Design
import Varnel.Screens

// The current row's actions on a small card: its title, then one entry per
// action, the highlighted one filled. A destructive entry is drawn in red,
// and from the keyboard it first asks to be confirmed. A click runs an entry.
Item {
    id: root

    required property PaletteModel palette
    property real outerRadius: 20
    property real padding: 6
    readonly property real panelRadius: Math.max(2, outerRadius - 8)
    readonly property real highlightRadius: Math.max(2, panelRadius - padding)

    width: 270
    height: column.implicitHeight + 2 * padding

    SoftShadow {
        anchors.fill: parent
        radius: root.panelRadius
        spread: 14
        offset: 6
        strength: 0.16
    }
    Rectangle {
        objectName: "paletteActionsPanel"
        anchors.fill: parent
        radius: root.panelRadius
        color: Theme.raised
        border.width: 1
        border.color: Theme.hairline
    }

    Column {
        id: column
        x: root.padding
        y: root.padding
        width: root.width - 2 * root.padding
        spacing: 1

        Text {
            width: parent.width
            leftPadding: 8
            rightPadding: 8
            topPadding: 4
            bottomPadding: 4
            text: root.palette.currentTitle
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: Theme.fontFamily
            font.pixelSize: 11
            font.weight: Font.Medium
            color: Theme.text4
        }
        Repeater {
            model: root.palette.actions
            delegate: PaletteActionEntry {
                width: column.width
                radius: root.highlightRadius
                confirmText: root.palette.confirmText
                onChosen: i => root.palette.runAction(i)
            }
        }
    }
}
