import QtQuick
import Varnel.Design

// One line of text, cut with an ellipsis at its end when too long, that
// cross-fades (0.35 s, ease in and out) to a new text. It takes all the
// width it is given and keeps its text at the leading edge.
Item {
    id: root

    property string text: ""
    property font font: Qt.font({ family: Theme.fontFamily, pixelSize: 11 })
    property color color: Theme.text3

    implicitWidth: shown.implicitWidth
    implicitHeight: shown.implicitHeight
    clip: true
    Accessible.role: Accessible.StaticText
    Accessible.name: root.text

    Text {
        id: leaving
        textFormat: Text.PlainText
        width: root.width
        font: root.font
        color: root.color
        elide: Text.ElideRight
        maximumLineCount: 1
        opacity: 0
        Accessible.ignored: true
    }
    Text {
        id: shown
        objectName: "fadeLineText"
        width: root.width
        text: root.text
        textFormat: Text.PlainText
        font: root.font
        color: root.color
        elide: Text.ElideRight
        maximumLineCount: 1
        Accessible.ignored: true
    }

    property string previous: text
    onTextChanged: {
        if (text === previous)
            return;
        leaving.text = previous;
        previous = text;
        fade.restart();
    }

    readonly property var curve: Motion.pick(Motion.easeInOut(0.35))
    ParallelAnimation {
        id: fade
        NumberAnimation { target: shown; property: "opacity"; from: 0; to: 1; duration: root.curve.duration; easing: root.curve.easing }
        NumberAnimation { target: leaving; property: "opacity"; from: 1; to: 0; duration: root.curve.duration; easing: root.curve.easing }
    }
}
