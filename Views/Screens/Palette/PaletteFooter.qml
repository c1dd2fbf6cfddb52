import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The palette's bottom line: the hint or the count of results, then, for
// the current row, its main action and the button of its other actions.
Item {
    id: root

    required property PaletteModel palette

    height: 40

    Rectangle {
        width: parent.width
        height: 1
        color: Theme.hairline
    }

    Text {
        objectName: "paletteStatus"
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        text: root.palette.statusText
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 11
        color: Theme.text4
    }

    Row {
        anchors.right: parent.right
        anchors.rightMargin: 16
        height: parent.height
        spacing: 10
        visible: root.palette.hasCurrent

        AbstractButton {
            id: openButton
            objectName: "paletteOpen"
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: openRow.implicitWidth
            implicitHeight: openRow.implicitHeight
            Accessible.name: root.palette.openTitle
            onClicked: root.palette.openCurrent()
            contentItem: Item {}
            background: Item {}
            Row {
                id: openRow
                spacing: 6
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.palette.openTitle
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    font.weight: Font.Medium
                    color: Theme.text
                }
                Keycap { anchors.verticalCenter: parent.verticalCenter; keys: Facts.keycapSplit("↩"); size: 10 }
            }

            FocusRing {
                objectName: "focusRing"
                anchors.fill: parent
                shapeRadius: (openButton.background as Rectangle)?.radius ?? 0
                visible: openButton.visualFocus
            }
        }
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 1
            height: 14
            color: Theme.hairline
        }
        AbstractButton {
            id: actionsButton
            objectName: "paletteActionsButton"
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: actionsRow.implicitWidth
            implicitHeight: actionsRow.implicitHeight
            Accessible.name: "Ações"
            onClicked: root.palette.toggleActions()
            contentItem: Item {}
            background: Item {}
            Row {
                id: actionsRow
                spacing: 6
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Ações"
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    font.weight: Font.Medium
                    color: root.palette.showingActions ? Theme.text : Theme.text3
                }
                Keycap { anchors.verticalCenter: parent.verticalCenter; keys: Facts.keycapSplit("Ctrl+Shift+K"); size: 10 }
            }

            FocusRing {
                objectName: "focusRing"
                anchors.fill: parent
                shapeRadius: (actionsButton.background as Rectangle)?.radius ?? 0
                visible: actionsButton.visualFocus
            }
        }
    }
}
