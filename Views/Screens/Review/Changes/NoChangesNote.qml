pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// In place of the diff when the step and scope changed no file: says so and
// repeats, whole and selectable, what was asked and what the agent said.
Flickable {
    id: root

    required property ChangesModel changes

    objectName: "noChangesNote"
    contentWidth: width
    contentHeight: column.implicitHeight + 44
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

    Column {
        id: column
        x: 22
        y: 22
        width: Math.min(root.width, 640) - 44
        spacing: 16

        Row {
            spacing: 6
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "doc.text.magnifyingglass"
                size: 12
                color: Theme.text4
            }
            Text {
                objectName: "noteHeading"
                anchors.verticalCenter: parent.verticalCenter
                text: root.changes.noteHeading
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: Theme.text4
            }
        }
        NoteSection {
            objectName: "noteAsked"
            width: parent.width
            visible: root.changes.noteAsked !== ""
            label: "Você pediu"
            text: root.changes.noteAsked
            size: 12.5
            textColor: Theme.text3
        }
        NoteSection {
            objectName: "noteSaid"
            width: parent.width
            visible: root.changes.noteSaid !== ""
            label: root.changes.noteSaidLabel
            text: root.changes.noteSaid
            size: 14
            textColor: Theme.text
        }
        Text {
            objectName: "noteQuiet"
            width: parent.width
            visible: root.changes.noteQuiet !== ""
            text: root.changes.noteQuiet
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 13
            color: Theme.text3
            wrapMode: Text.Wrap
        }
    }
}
