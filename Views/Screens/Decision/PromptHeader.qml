pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Varnel.Design
import Varnel.Screens

// The prompt's first line: the kind's icon, who asks, and how many other
// decisions wait.
RowLayout {
    id: root

    required property DecisionPromptModel model
    property int shake: 0

    spacing: 8

    SymbolIcon {
        id: icon
        objectName: "kindIcon"
        symbol: root.model.symbol
        size: 11
        color: Theme.amber
        // The wiggle of a new prompt.
        SequentialAnimation {
            id: wiggle
            RotationAnimation { target: icon; to: -12; duration: 80 }
            RotationAnimation { target: icon; to: 10; duration: 90 }
            RotationAnimation { target: icon; to: -6; duration: 80 }
            RotationAnimation { target: icon; to: 0; duration: 80 }
        }
    }
    onShakeChanged: if (shake > 0) wiggle.restart()

    function arriveAgain() {
        name.arriveAgain()
    }

    IslandName {
        id: name
        visible: root.model.taskFound
        taskId: root.model.taskId
        prefix: false
        size: 13
    }
    Text {
        objectName: "taskTitle"
        Layout.fillWidth: true
        Layout.minimumWidth: 0
        visible: root.model.taskFound && !root.model.maestro
        text: "· " + root.model.taskTitle
        textFormat: Text.PlainText
        maximumLineCount: 1
        elide: Text.ElideRight
        font.family: Theme.fontFamily
        font.pixelSize: 12
        color: Theme.text3
    }
    Text {
        objectName: "unknownAgent"
        visible: !root.model.taskFound
        text: "Agente"
        font.family: Theme.fontFamily
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: Theme.text
    }
    Item {
        Layout.fillWidth: true
        Layout.minimumWidth: 8
        visible: !root.model.taskFound || root.model.maestro
    }

    Rectangle {
        id: pill
        objectName: "morePill"
        readonly property bool wanted: root.model.more >= 1
        implicitWidth: count.implicitWidth + 12
        implicitHeight: count.implicitHeight + 2
        radius: height / 2
        color: Theme.amber
        visible: scale > 0.001
        scale: wanted ? 1 : 0.00001
        opacity: wanted ? 1 : 0
        Accessible.role: Accessible.StaticText
        Accessible.name: "+" + root.model.more
        Behavior on scale { MotionAnimation { motion: Motion.snappy } }
        Behavior on opacity { MotionAnimation { motion: Motion.snappy } }

        MorphText {
            id: count
            anchors.centerIn: parent
            text: "+" + Math.max(root.model.more, 1)
            font: Qt.font({ family: Theme.fontFamily, pixelSize: 11, weight: Font.Bold })
            color: "black"
        }
    }
}
