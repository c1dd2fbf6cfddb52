pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// One framed column of diff: a bar in the column's colour, its caption and
// line counts over a hairline, then the file's lines (made as they come on
// screen, scrolling both ways, never wrapped; the first ones cascade in),
// or the column's words when it does not have the file.
Rectangle {
    id: root

    required property CompareColumn column
    required property color tint
    required property date shownAt

    radius: 14
    color: Theme.raised
    border.width: 1
    border.color: Theme.hairline
    clip: true

    Item {
        id: head
        width: parent.width
        height: caption.implicitHeight + 20
        Rectangle {
            id: bar
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            width: 3
            height: 12
            radius: 1.5
            color: root.tint
        }
        Text {
            id: caption
            objectName: "columnCaption"
            anchors.left: bar.right
            anchors.leftMargin: 6
            anchors.right: counts.left
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            text: root.column.caption
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            maximumLineCount: 1
            font.family: Theme.monoFamily
            font.pixelSize: 11
            color: Theme.text3
        }
        Row {
            id: counts
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            visible: root.column.hasDiff && !root.column.pending
            Text {
                objectName: "columnAdded"
                text: root.column.addedText
                textFormat: Text.PlainText
                font.family: Theme.monoFamily
                font.pixelSize: 11
                color: Theme.green
            }
            Text {
                objectName: "columnDeleted"
                text: root.column.deletedText
                textFormat: Text.PlainText
                font.family: Theme.monoFamily
                font.pixelSize: 11
                color: Theme.delText
            }
        }
    }
    Rectangle {
        id: hairline
        anchors.top: head.bottom
        width: parent.width
        height: 1
        color: Theme.hairline
    }

    // The file's lines, as wide as the longest one made so far.
    ListView {
        id: lines
        objectName: "columnLines"
        anchors.top: hairline.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: root.column.hasDiff && !root.column.pending
        clip: true
        topMargin: 8
        bottomMargin: 8
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.HorizontalAndVerticalFlick
        contentWidth: Math.max(width, widest)
        property real widest: 0
        model: root.column.lines
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        ScrollBar.horizontal: ScrollBar { policy: ScrollBar.AsNeeded }

        delegate: DiffLineRow {
            id: lineRow
            required property int number
            required line
            width: Math.max(ListView.view.contentWidth, implicitWidth)
            selectable: hover.hovered
            Component.onCompleted: lines.widest = Math.max(lines.widest, implicitWidth)
            HoverHandler { id: hover }
            Cascade {
                target: lineRow
                clock: entrances
                index: lineRow.number
                since: root.shownAt
            }
        }
    }
    CascadeClock { id: entrances }

    // The file's lines are still being read.
    BusyIndicator {
        objectName: "columnPending"
        anchors.centerIn: lines
        visible: root.column.pending
        running: visible
        Accessible.name: "Lendo as mudanças do arquivo"
    }

    Text {
        objectName: "columnEmpty"
        anchors.top: hairline.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: !root.column.hasDiff
        text: root.column.emptyText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        leftPadding: 14
        rightPadding: 14
        font.family: Theme.fontFamily
        font.pixelSize: 12
        color: Theme.text4
    }
}
