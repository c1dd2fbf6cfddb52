import QtQuick
import QtQuick.Controls
import Varnel.Design

// A file the turn changed: its name and line counts in a capsule; a click
// shows its changes.
AbstractButton {
    id: root

    property string name
    property string path
    property int added: 0
    property int deleted: 0

    hoverEnabled: true
    leftPadding: 7
    rightPadding: 7
    topPadding: 3
    bottomPadding: 3
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    Accessible.role: Accessible.Button
    Accessible.name: root.path
    ToolTip.visible: hovered
    ToolTip.text: root.path
    ToolTip.delay: 500

    background: Rectangle {
        radius: height / 2
        color: root.hovered ? Theme.selected : Theme.hover
    }
    contentItem: Row {
        spacing: 5
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.name
            textFormat: Text.PlainText
            font.family: Theme.monoFamily
            font.pixelSize: 11
            color: Theme.text3
            maximumLineCount: 1
        }
        DiffStat {
            anchors.verticalCenter: parent.verticalCenter
            added: root.added
            deleted: root.deleted
            size: 10.5
        }
    }

    FocusRing {
        objectName: "focusRing"
        anchors.fill: parent
        shapeRadius: (root.background as Rectangle)?.radius ?? 0
        visible: root.visualFocus
    }
}
