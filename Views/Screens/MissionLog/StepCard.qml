import QtQuick
import Varnel.Design
import Varnel.Screens

// The button of one saved step of a subagent in the mission log: what the
// step changed and its number; it opens the step's changes. A step of an
// archived or removed task is shown, disabled.
MouseArea {
    id: root

    property string summary
    property int added: 0
    property int deleted: 0
    property int index: 0
    property bool live: false
    property string tooltip

    signal open()

    height: 26
    // Stays enabled so that its tooltip also shows for an archived task; a
    // click then does nothing.
    hoverEnabled: true
    cursorShape: live ? Qt.PointingHandCursor : Qt.ArrowCursor
    Accessible.role: Accessible.Button
    Accessible.name: tooltip
    Accessible.onPressAction: if (root.live) root.open()
    onClicked: if (root.live) root.open()

    Rectangle {
        anchors.fill: parent
        radius: 7
        color: root.containsMouse && root.live ? Theme.selected : Theme.well
        border.width: 1
        border.color: Theme.hairline
    }

    Row {
        anchors.left: parent.left
        anchors.leftMargin: 9
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.summary
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 11
            color: Theme.text2
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.added > 0 || root.deleted > 0
            text: "·"
            font.family: Theme.fontFamily
            font.pixelSize: 11
            color: Theme.text4
        }
        DiffStat {
            anchors.verticalCenter: parent.verticalCenter
            added: root.added
            deleted: root.deleted
            size: 10.5
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "·"
            font.family: Theme.fontFamily
            font.pixelSize: 11
            color: Theme.text4
        }
        MetaLine {
            anchors.verticalCenter: parent.verticalCenter
            parts: ["passo " + root.index]
            size: 10.5
        }
    }
    SymbolIcon {
        visible: root.live
        anchors.right: parent.right
        anchors.rightMargin: 9
        anchors.verticalCenter: parent.verticalCenter
        symbol: "chevron.right"
        size: 9
        font.weight: Font.DemiBold
        color: Theme.text4
    }

    PlainToolTip {
        visible: root.containsMouse
        text: root.tooltip
    }
}
