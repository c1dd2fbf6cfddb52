import QtQuick
import Varnel.Design

// A row's words: the title with its subtitle beside it (the subtitle gives
// way first), or a found passage on up to two lines over where it was found.
Item {
    id: root

    property string title
    property string subtitle
    property bool monoSubtitle
    property string snippet

    implicitHeight: root.snippet !== "" ? passage.implicitHeight : line.implicitHeight

    Row {
        id: line
        visible: root.snippet === ""
        width: root.width
        spacing: 8
        Text {
            id: titleText
            width: Math.min(implicitWidth, root.width)
            text: root.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: Theme.fontFamily
            font.pixelSize: 14
            font.weight: Font.Medium
            color: Theme.text
        }
        MetaLine {
            id: sub
            anchors.baseline: titleText.baseline
            visible: root.subtitle !== "" && root.monoSubtitle
            width: Math.max(0, root.width - titleText.width - 8)
            parts: [root.subtitle]
            size: 11
        }
        Text {
            anchors.baseline: titleText.baseline
            visible: root.subtitle !== "" && !root.monoSubtitle
            width: Math.max(0, root.width - titleText.width - 8)
            text: root.subtitle
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.text4
        }
    }

    Column {
        id: passage
        visible: root.snippet !== ""
        width: root.width
        spacing: 2
        Text {
            width: parent.width
            text: root.snippet
            // Every part is escaped in C++; only the match's emphasis is markup.
            textFormat: Text.StyledText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: 13
            color: Theme.text
        }
        MetaLine {
            width: parent.width
            visible: root.subtitle !== ""
            parts: [root.subtitle]
            size: 10.5
        }
    }
}
