import QtQuick
import QtQuick.Controls
import Varnel.Design

// One tool use in words: the verb, the target in a chip (cut in its middle,
// whole in its tooltip), the line counts and how it ended when it did not
// take effect ("falhou", "negado").
Row {
    id: root

    property string verb
    property string target
    property int added: 0
    property int deleted: 0
    property string outcome

    spacing: 6
    // The line is read out whole: what was done, to what, and how it ended.
    Accessible.role: Accessible.StaticText
    Accessible.name: root.verb + (root.target !== "" ? " " + root.target : "") + (root.outcome !== "" ? ", " + root.outcome : "")

    Text {
        id: verbText
        anchors.verticalCenter: parent.verticalCenter
        text: root.verb
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 12
        color: Theme.text3
    }
    Rectangle {
        id: chip
        visible: root.target !== ""
        anchors.verticalCenter: parent.verticalCenter
        readonly property real room: root.width - verbText.width - counts.width - failure.width - 24
        width: Math.max(24, Math.min(targetText.implicitWidth + 10, room))
        height: targetText.implicitHeight + 2
        radius: 4
        color: Theme.hover

        Text {
            id: targetText
            anchors.fill: parent
            anchors.leftMargin: 5
            anchors.rightMargin: 5
            verticalAlignment: Text.AlignVCenter
            text: root.target
            textFormat: Text.PlainText
            font.family: Theme.monoFamily
            font.pixelSize: 12
            color: Theme.text2
            maximumLineCount: 1
            elide: Text.ElideMiddle
        }
        HoverHandler { id: targetHover }
        ToolTip.visible: targetHover.hovered
        ToolTip.text: root.target
        ToolTip.delay: 500
    }
    DiffStat {
        id: counts
        anchors.verticalCenter: parent.verticalCenter
        added: root.added
        deleted: root.deleted
        size: 11
    }
    Text {
        id: failure
        visible: root.outcome !== ""
        anchors.verticalCenter: parent.verticalCenter
        text: root.outcome
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 11
        font.weight: Font.Medium
        color: Theme.red
    }
}
