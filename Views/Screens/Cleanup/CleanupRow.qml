import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel.Design
import Varnel.Screens

// One leftover copy: its tick, its title and its size ("…" until measured);
// the tooltip is its full path.
CheckBox {
    id: root

    required property int index
    required property string path
    required property string title
    required property string sizeText
    required property bool ticked
    signal tickRequested(int row, bool ticked)

    objectName: "cleanupRow"
    checkState: root.ticked ? Qt.Checked : Qt.Unchecked
    nextCheckState: function() { root.tickRequested(root.index, !root.ticked); return root.checkState }
    leftPadding: 8
    rightPadding: 8
    topPadding: 5
    bottomPadding: 5
    hoverEnabled: true
    Accessible.name: title
    PlainToolTip {
        objectName: "cleanupRowTip"
        visible: root.hovered
        text: root.path
    }

    // The indicator keeps its place at the leading edge; the label follows it.
    text: title
    contentItem: RowLayout {
        spacing: 8
        Text {
            Layout.fillWidth: true
            Layout.leftMargin: root.indicator.width + 6
            text: root.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.text
        }
        Text {
            objectName: "cleanupRowSize"
            text: root.sizeText
            textFormat: Text.PlainText
            font.family: Theme.monoFamily
            font.pixelSize: 11
            color: Theme.text4
        }
    }
}
