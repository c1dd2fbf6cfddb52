pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Varnel.Design
import Varnel.Screens

// The expanded card's header: avatar, name, title, the live status line
// and, while the agent runs, its activity bars above the work clock.
RowLayout {
    id: root

    required property ExpandedCardModel model
    // Moves once a second while the clock shows, so it reads anew.
    property int tick: 0

    spacing: 14

    function arriveAgain() {
        avatar.arriveAgain()
        name.arriveAgain()
    }

    IslandAvatar {
        id: avatar
        taskId: root.model.taskId
        size: 58
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 4

        IslandName {
            id: name
            taskId: root.model.taskId
            prefix: true
            size: 15
        }
        Text {
            objectName: "cardTitle"
            Layout.fillWidth: true
            visible: !root.model.maestro
            text: root.model.title
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.text3
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            clip: true

            StatusDot {
                status: root.model.status
                size: 6
            }
            Text {
                objectName: "statusLine"
                Layout.fillWidth: true
                text: root.model.statusLine
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: root.model.status === "running" ? Theme.blue
                     : root.model.status === "waiting" ? Theme.amber
                     : root.model.status === "review" ? Theme.green : Theme.text3
            }
        }
    }

    ColumnLayout {
        objectName: "activityColumn"
        Layout.leftMargin: 8
        visible: root.model.activityShown
        spacing: 4

        ActivityBarsLayer {
            Layout.alignment: Qt.AlignRight
            color: root.model.maestro ? Theme.coral : Theme.blue
        }
        // Its digits change in a window of their own where they can, so a
        // second's tick redraws only them.
        MotionText {
            objectName: "workClock"
            Layout.alignment: Qt.AlignRight
            horizontalAlignment: Text.AlignRight
            running: root.model.activityShown && root.visible
            text: root.model.activityShown && root.tick >= 0 ? root.model.clockNow() : ""
            font.family: Theme.monoFamily
            font.pixelSize: 11
            color: Theme.text3
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        // On the shared second, with every other running time shown.
        SecondTimer {
            running: root.model.activityShown && root.visible
            onTriggered: root.tick += 1
        }
    }
}
