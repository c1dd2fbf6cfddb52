import QtQuick
import QtQuick.Controls

// A tooltip whose words are shown exactly as they are, never read as
// markup: titles and folder names come from outside, and a title such as
// "<img src=...>" must not make the view fetch anything.
ToolTip {
    id: root

    delay: 600
    contentItem: Text {
        text: root.text
        textFormat: Text.PlainText
        font: root.font
        wrapMode: Text.Wrap
        color: root.palette.toolTipText
    }
}
