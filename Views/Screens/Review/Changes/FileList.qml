pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The changed files of the shown step: a header with their number, then one
// row each. A click shows the file's diff; a right click offers to put the
// file back or to copy its path.
Item {
    id: root

    required property ChangesModel changes
    // The least height that shows the header and three rows whole (fewer
    // when the step changed fewer files), for a screen short of room.
    readonly property real rowPitch: list.count > 0 ? (list.contentHeight + list.spacing) / list.count : 36
    readonly property real leastHeight: header.implicitHeight + list.anchors.topMargin
                                        + Math.max(1, Math.min(3, list.count)) * rowPitch

    Text {
        id: header
        objectName: "fileListHeader"
        x: 8
        text: root.changes.listHeader
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 11
        font.weight: Font.DemiBold
        color: Theme.text4
    }

    ListView {
        id: list
        objectName: "fileList"
        anchors.top: header.bottom
        anchors.topMargin: 6
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        spacing: 2
        boundsBehavior: Flickable.StopAtBounds
        model: root.changes.files
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        delegate: FileRow {
            width: ListView.view.width
            changes: root.changes
        }
    }
}
