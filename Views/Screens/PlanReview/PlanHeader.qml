pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Varnel.Design
import Varnel.Screens

// The plan card's first row: the task's avatar, the title with its
// clipboard icon, the agent and task, and how many other decisions wait.
RowLayout {
    id: root

    required property PlanReviewModel model
    property int shake: 0

    spacing: 10

    IslandAvatar {
        objectName: "planAvatar"
        visible: root.model.taskFound
        taskId: root.model.taskId
        size: 34
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.minimumWidth: 0
        spacing: 1

        RowLayout {
            spacing: 6
            SymbolIcon {
                id: icon
                objectName: "planIcon"
                symbol: "list.bullet.clipboard.fill"
                size: 11
                color: Theme.amber
                SequentialAnimation {
                    id: wiggle
                    RotationAnimation { target: icon; to: -12; duration: 80 }
                    RotationAnimation { target: icon; to: 10; duration: 90 }
                    RotationAnimation { target: icon; to: -6; duration: 80 }
                    RotationAnimation { target: icon; to: 0; duration: 80 }
                }
            }
            Text {
                objectName: "planTitle"
                text: root.model.title
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: Theme.text
            }
        }
        Text {
            objectName: "planSubtitle"
            Layout.fillWidth: true
            visible: root.model.taskFound
            text: root.model.subtitle
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.text3
        }
    }

    Item { Layout.fillWidth: true; Layout.minimumWidth: 8 }

    Rectangle {
        objectName: "planMore"
        visible: root.model.more >= 1
        implicitWidth: count.implicitWidth + 12
        implicitHeight: count.implicitHeight + 2
        radius: height / 2
        color: Theme.amber
        Accessible.role: Accessible.StaticText
        Accessible.name: root.model.moreText
        // The count rolls to its new number.
        RollingNumber {
            id: count
            objectName: "planMoreCount"
            anchors.centerIn: parent
            text: root.model.moreText
            font: Qt.font({ family: Theme.fontFamily, pixelSize: 11, weight: Font.Bold })
            color: "black"
        }
    }

    onShakeChanged: if (shake > 0) wiggle.restart()
}
