pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// How the task's site looked after the step, how much of the screen
// changed since the previous screenshot, and the picture before, after or
// with the changes painted red. A click opens the screenshot file. Nothing
// drawn, no space taken, for a step without a screenshot.
Item {
    id: root

    property string taskId
    property string turnId

    visible: shot.shown
    implicitHeight: shot.shown ? column.implicitHeight : 0

    VisualDiffModel {
        id: shot
        taskId: root.taskId
        turnId: root.turnId
    }

    Column {
        id: column
        width: root.width
        spacing: 6

        // The picker sits beside the caption when both fit, else under it
        // at the trailing edge.
        Item {
            id: header
            readonly property real pickerWidth: picker.visible ? picker.width * picker.scale : 0
            readonly property real pickerHeight: picker.visible ? picker.height * picker.scale : 0
            readonly property bool sideBySide: !picker.visible
                || captionRow.implicitWidth + 8 + pickerWidth <= width
            width: column.width
            height: sideBySide ? Math.max(captionRow.implicitHeight, pickerHeight)
                               : captionRow.implicitHeight + 4 + pickerHeight

            Row {
                id: captionRow
                spacing: 8
                y: header.sideBySide ? (header.height - height) / 2 : 0
                Text {
                    id: caption
                    text: "Como a página ficou"
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 10
                    font.weight: Font.DemiBold
                    color: Theme.text4
                }
                Text {
                    objectName: "screenChange"
                    visible: shot.changeShown
                    text: shot.changeText
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 10
                    color: shot.changeCalm ? Theme.text4 : Theme.amber
                }
            }

            GlassSegments {
                id: picker
                objectName: "shotModes"
                visible: shot.pickerShown
                x: header.width - width
                y: header.sideBySide ? (header.height - height) / 2
                                     : captionRow.implicitHeight + 4 - height * (1 - scale) / 2
                transformOrigin: Item.Right
                scale: 0.85
                compact: true
                items: shot.modes
                selection: shot.mode
                onActivated: value => {
                    shot.mode = value
                    picker.selection = Qt.binding(() => shot.mode)
                }
            }
        }

        Item {
            id: frame
            width: column.width
            Accessible.role: Accessible.Button
            Accessible.name: "Abrir a foto"
            Accessible.onPressAction: shot.openPicture()
            height: shot.pictureWidth > 0 ? Math.round(width * shot.pictureHeight / shot.pictureWidth) : 0

            ShotPicture {
                objectName: "shotPicture"
                anchors.fill: parent
                source: shot
                radius: 8
            }
            Rectangle {
                anchors.fill: parent
                radius: 8
                color: "transparent"
                border.width: 1
                border.color: Theme.hairline
            }
            MouseArea {
                id: open
                objectName: "shotOpen"
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: shot.openPicture()
                ToolTip.visible: open.containsMouse
                ToolTip.text: "Abrir a foto"
            }
        }
    }
}
