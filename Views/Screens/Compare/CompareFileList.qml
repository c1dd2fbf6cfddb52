pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The files of the comparison, 250 wide: a count line, then one row per
// file with its name, who changed it and a blue and a coral dot; a click
// picks the file.
Item {
    id: root

    required property CompareModel compare

    implicitWidth: 250

    Text {
        id: count
        objectName: "compareCount"
        width: parent.width
        leftPadding: 8
        rightPadding: 8
        bottomPadding: 6
        text: root.compare.countText
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 11
        font.weight: Font.DemiBold
        color: Theme.text4
    }

    ListView {
        id: rows
        objectName: "compareFileRows"
        anchors.top: count.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        spacing: 2
        boundsBehavior: Flickable.StopAtBounds
        model: root.compare.files
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        delegate: Rectangle {
            id: row
            required property string path
            required property string name
            required property string subtitle
            required property bool inLeft
            required property bool inRight
            required property bool selected

            objectName: "compareFile"
            width: ListView.view.width
            implicitHeight: texts.implicitHeight + 12
            radius: 8
            color: row.selected ? Theme.selected : pointer.hovered ? Theme.hover : "transparent"
            Accessible.role: Accessible.Button
            Accessible.name: row.path + ", " + row.subtitle
            Accessible.selected: row.selected

            HoverHandler { id: pointer }
            MouseArea {
                anchors.fill: parent
                onClicked: root.compare.choose(row.path)
            }
            PlainToolTip {
                visible: pointer.hovered
                text: row.path
            }
            Column {
                id: texts
                anchors.left: parent.left
                anchors.leftMargin: 8
                anchors.right: dots.left
                anchors.rightMargin: 6
                anchors.verticalCenter: parent.verticalCenter
                spacing: 1
                Text {
                    objectName: "fileName"
                    width: parent.width
                    text: row.name
                    textFormat: Text.PlainText
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    font.weight: Font.Medium
                    color: row.selected ? Theme.text : Theme.text2
                }
                Text {
                    objectName: "fileWho"
                    width: parent.width
                    text: row.subtitle
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.family: Theme.fontFamily
                    font.pixelSize: 10
                    color: Theme.text4
                }
            }
            Row {
                id: dots
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                Rectangle {
                    objectName: "firstDot"
                    visible: row.inLeft
                    width: 6
                    height: 6
                    radius: 3
                    color: Theme.blue
                }
                Rectangle {
                    objectName: "secondDot"
                    visible: row.inRight
                    width: 6
                    height: 6
                    radius: 3
                    color: Theme.coral
                }
            }
        }
    }
}
