pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// A Maestro's crew: one entry per task it delegated, scrolling sideways
// when wider than the card; a click opens that task.
ListView {
    id: root

    required property ExpandedCardModel card

    objectName: "crew"
    orientation: ListView.Horizontal
    spacing: 14
    implicitHeight: 38 + 6 + 16 + 8
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    topMargin: 4
    bottomMargin: 4
    model: root.card.crew

    delegate: AbstractButton {
        id: entry
        required property string taskId
        required property string title
        required property string tooltip
        required property int index

        objectName: "crewEntry"
        width: 70
        height: 38 + 6 + 16
        hoverEnabled: true
        text: title
        Accessible.name: title
        ToolTip.visible: hovered
        ToolTip.text: tooltip
        onClicked: root.card.open(taskId)

        contentItem: Column {
            spacing: 6
            IslandAvatar {
                anchors.horizontalCenter: parent.horizontalCenter
                taskId: entry.taskId
                size: 38
            }
            Text {
                width: 70
                text: entry.title
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                maximumLineCount: 1
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: 10
                color: Theme.text3
            }
        }
        background: Item {}
        ArriveIn { target: entry; index: entry.index }
    }
}
