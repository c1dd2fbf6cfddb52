import QtQuick
import Varnel.Design
import Varnel.Screens

// One task's card: avatar, title and meta line (first or second, agent,
// own steps, its side's line totals once loaded), the summary, "Abrir" and
// "Ficar com esta".
Rectangle {
    id: root

    required property CompareCard card
    required property color tint
    signal openChosen()
    signal keepChosen()

    implicitHeight: content.implicitHeight + 28
    radius: 14
    color: Theme.raised
    border.width: 1
    border.color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.35)

    Column {
        id: content
        x: 14
        y: 14
        width: root.width - 28
        spacing: 10

        Row {
            width: parent.width
            spacing: 10
            IslandAvatar {
                id: avatar
                anchors.verticalCenter: parent.verticalCenter
                taskId: root.card.taskId
                size: 34
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - avatar.width - 14
                spacing: 2
                Text {
                    objectName: "cardTitle"
                    width: parent.width
                    text: root.card.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: Theme.text
                }
                Row {
                    objectName: "cardMeta"
                    spacing: 5
                    component Meta: Text {
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 11
                        color: Theme.text4
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 6
                        height: 6
                        radius: 3
                        color: root.tint
                    }
                    Meta { text: root.card.ordinal; color: root.tint }
                    Meta { text: "·" }
                    Meta { objectName: "cardAgent"; text: root.card.agent }
                    Meta { text: "·" }
                    Meta { objectName: "cardSteps"; text: root.card.stepsText }
                    Meta { text: "·"; visible: root.card.hasTotals }
                    Meta {
                        objectName: "cardAdded"
                        visible: root.card.hasTotals
                        text: root.card.addedText
                        color: Theme.green
                    }
                    Meta {
                        objectName: "cardDeleted"
                        visible: root.card.hasTotals
                        text: root.card.deletedText
                        color: Theme.delText
                    }
                }
            }
        }
        Text {
            objectName: "cardSummary"
            width: parent.width
            height: Math.max(30, implicitHeight)
            text: root.card.summary
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            verticalAlignment: Text.AlignTop
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.text3
        }
        Item {
            width: parent.width
            height: keep.implicitHeight
            CapsuleButton {
                objectName: "cardOpen"
                anchors.left: parent.left
                kind: "quiet"
                text: "Abrir"
                Accessible.name: "Abrir " + root.card.title
                onClicked: root.openChosen()
            }
            // The tooltip says why too when the button is off, so it
            // listens to the pointer around it.
            Item {
                id: keepSlot
                anchors.right: parent.right
                width: keep.implicitWidth
                height: keep.implicitHeight
                HoverHandler { id: keepHover }
                CapsuleButton {
                    id: keep
                    objectName: "cardKeep"
                    anchors.fill: parent
                    kind: "primary"
                    text: "Ficar com esta"
                    Accessible.name: "Ficar com " + root.card.title
                    Accessible.description: root.card.keepHelp
                    enabled: root.card.canKeep
                    onClicked: root.keepChosen()
                }
                PlainToolTip {
                    visible: keepHover.hovered
                    text: root.card.keepHelp
                }
            }
        }
    }
}
