import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The band that stands for a run of hidden unchanged lines; a click
// anywhere on it shows them.
// The host passes: count (how many lines are hidden); handles action()
// (it opens the fold).
Item {
    id: root

    property int count: 0
    signal action()

    readonly property bool hovering: hover.hovered
    readonly property string label: DiffRowFacts.foldLabel(root.count)
    readonly property color ink: root.hovering ? Theme.text2 : Theme.text4

    implicitWidth: 30 + 120 + 16
    implicitHeight: 22 + 6

    AbstractButton {
        id: button
        objectName: "foldRow"
        y: 3
        width: root.width
        height: 22
        hoverEnabled: true
        Accessible.role: Accessible.Button
        Accessible.name: root.label
        Accessible.description: "Mostrar as linhas iguais"
        ToolTip.visible: root.hovering
        ToolTip.delay: 600
        ToolTip.text: "Mostrar as linhas iguais"
        onClicked: root.action()

        HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }

        background: Rectangle {
            color: root.hovering ? Theme.hover : Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.025)
            Rectangle { width: parent.width; height: 1; color: Theme.hairline }
            Rectangle { width: parent.width; height: 1; y: parent.height - 1; color: Theme.hairline }
        }

        contentItem: Item {
            Row {
                x: 30
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "arrow.up.and.down"
                    size: 9
                    font.weight: Font.DemiBold
                    color: root.ink
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.label
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                    color: root.ink
                }
            }
        }

        FocusRing {
            objectName: "focusRing"
            anchors.fill: parent
            shapeRadius: (button.background as Rectangle)?.radius ?? 0
            visible: button.visualFocus
        }
    }
}
