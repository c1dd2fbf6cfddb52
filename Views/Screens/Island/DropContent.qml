import QtQuick
import QtQuick.Layouts
import Varnel.Design
import Varnel.Screens

// Answers a drag of files over the island: where their paths would go, or
// that nothing here can take them. The symbol bounces once as it comes.
Item {
    id: root

    required property IslandModel model

    implicitWidth: 340
    implicitHeight: 64

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 22
        anchors.rightMargin: 22
        spacing: 12

        SymbolIcon {
            id: symbol
            objectName: "dropSymbol"
            symbol: root.model.dropRefused ? "nosign" : "arrow.down.doc.fill"
            size: 18
            font.weight: Font.Medium
            color: root.model.dropRefused ? Theme.text3 : Theme.text
        }
        Column {
            Layout.fillWidth: true
            spacing: 2
            Text {
                objectName: "dropTitle"
                text: root.model.dropTitle
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: Theme.text
            }
            Text {
                objectName: "dropLine"
                text: root.model.dropLine
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 11
                color: Theme.text3
            }
        }
    }

    // One bounce each time the content comes on screen.
    onVisibleChanged: if (visible) bounce.restart()
    Component.onCompleted: bounce.restart()
    SequentialAnimation {
        id: bounce
        MotionAnimation { target: symbol; property: "scale"; from: 1; to: Motion.reduceMotion ? 1 : 1.25; motion: Motion.snappy }
        MotionAnimation { target: symbol; property: "scale"; to: 1; motion: Motion.bouncy }
    }
}
