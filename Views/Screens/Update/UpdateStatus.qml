import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// What the updater is doing: a line with a spinner, the download's share
// with its bar, or the failure with its message.
Item {
    id: block

    required property UpdateSheetModel model

    implicitHeight: block.model.status === "failed" ? failed.implicitHeight
        : block.model.status === "progress" ? downloading.implicitHeight
        : block.model.status === "building" ? building.implicitHeight : line.implicitHeight
    property double now: Date.now()

    // On the shared second, with every other running time shown.
    SecondTimer {
        running: block.model.status === "building"
        onTriggered: block.now = Date.now()
    }

    Row {
        id: building
        visible: block.model.status === "building"
        width: parent.width
        spacing: 10
        BusyIndicator {
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16
            running: building.visible
            Accessible.name: block.model.statusText
        }
        Column {
            width: parent.width - 26
            spacing: 2
            // Its time changes in a window of its own where it can, so a
            // second's tick redraws only its line.
            MotionText {
                objectName: "updateBuilding"
                running: building.visible
                text: block.model.statusText + "  " + block.model.elapsed(block.now)
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                font.family: Theme.fontFamily
                font.pixelSize: 12
                font.weight: Font.Medium
                color: Theme.text2
            }
            Text {
                objectName: "updateLastLine"
                width: parent.width
                text: block.model.lastLine
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: Theme.monoFamily
                font.pixelSize: 10
                color: Theme.text4
            }
        }
    }

    Row {
        id: line
        visible: block.model.status === "line"
        spacing: 10
        BusyIndicator {
            width: 16
            height: 16
            running: line.visible
            Accessible.name: block.model.statusText
        }
        Text {
            objectName: "updateStatusLine"
            anchors.verticalCenter: parent.verticalCenter
            text: block.model.statusText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 12
            font.weight: Font.Medium
            color: Theme.text2
        }
    }

    Column {
        id: downloading
        visible: block.model.status === "progress"
        width: parent.width
        spacing: 6
        Text {
            objectName: "updateDownloading"
            text: block.model.statusText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 12
            font.weight: Font.Medium
            color: Theme.text2
        }
        Rectangle {
            objectName: "updateProgress"
            width: parent.width
            height: 6
            radius: 3
            color: Theme.well
            Accessible.role: Accessible.ProgressBar
            Accessible.name: block.model.statusText
            Rectangle {
                width: parent.width * block.model.progress
                height: parent.height
                radius: 3
                color: Theme.accent
            }
        }
    }

    Column {
        id: failed
        visible: block.model.status === "failed"
        width: parent.width
        spacing: 6
        Text {
            text: block.model.failureHeading
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            textFormat: Text.PlainText
            width: parent.width
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: Theme.coral
        }
        ScrollView {
            width: parent.width
            height: Math.min(message.implicitHeight, 140)
            ScrollBar.vertical.policy: ScrollBar.AsNeeded
            TextEdit {
                id: message
                objectName: "updateFailure"
                width: failed.width
                text: block.model.failure
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                font.family: block.model.sourceMode ? Theme.monoFamily : Theme.fontFamily
                font.pixelSize: block.model.sourceMode ? 10 : 12
                color: Theme.text3
                Accessible.name: block.model.failureHeading
            }
        }
        CapsuleButton {
            objectName: "updateOpenLog"
            visible: block.model.showsLog
            kind: "secondary"
            text: "Ver o log completo"
            onClicked: block.model.openLog()
        }
    }
}
