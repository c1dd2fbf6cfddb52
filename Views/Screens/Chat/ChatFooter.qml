pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// Under a finished turn: how long it took, the files it changed and the
// step it produced.
Item {
    id: root

    property string duration
    // The files as the chat list gives them (its "chips" role).
    property var chips
    property int moreFiles: 0
    property string filesText
    property int added: 0
    property int deleted: 0
    property bool stepLink: false
    property int stepIndex: -1

    signal openStep()
    signal openFile(string path)

    implicitHeight: Math.max(row.implicitHeight, link.implicitHeight)

    Row {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6

        MetaLine {
            visible: root.duration !== ""
            anchors.verticalCenter: parent.verticalCenter
            parts: [root.duration]
            size: 10.5
            rightPadding: 2
        }
        Repeater {
            model: FileChipsModel {
                files: root.chips
            }
            delegate: FileChip {
                id: chip
                required name
                required path
                required added
                required deleted
                objectName: "fileChip"
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                onClicked: root.openFile(chip.path)
            }
        }
        MetaLine {
            visible: root.moreFiles > 0
            anchors.verticalCenter: parent.verticalCenter
            parts: ["+" + root.moreFiles]
            size: 10.5
        }
        MetaLine {
            visible: root.filesText !== ""
            anchors.verticalCenter: parent.verticalCenter
            parts: [root.filesText]
            size: 10.5
        }
        DiffStat {
            visible: root.filesText !== "" && (root.added > 0 || root.deleted > 0)
            anchors.verticalCenter: parent.verticalCenter
            added: root.added
            deleted: root.deleted
            size: 10.5
        }
    }

    AbstractButton {
        id: link
        objectName: "stepLink"
        visible: root.stepLink
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: implicitContentWidth
        implicitHeight: implicitContentHeight
        hoverEnabled: true
        Accessible.role: Accessible.Link
        Accessible.name: "Ver o que mudou neste passo"
        ToolTip.visible: hovered
        ToolTip.text: "Ver o que mudou neste passo"
        ToolTip.delay: 500
        onClicked: root.openStep()
        background: Item {}
        contentItem: MetaLine {
            parts: ["passo " + root.stepIndex + " \u203a"]
            size: 10.5
        }

        FocusRing {
            objectName: "focusRing"
            anchors.fill: parent
            shapeRadius: (link.background as Rectangle)?.radius ?? 0
            visible: link.visualFocus
        }
    }
}
