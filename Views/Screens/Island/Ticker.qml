import QtQuick
import Varnel.Design

// One line of text that rolls up into place when it changes: the new line
// pushes in from below as the old one leaves upward (a cross-fade under
// reduce motion). The same text again changes nothing.
Item {
    id: root

    property string text: ""
    property font font: Qt.font({ family: Theme.fontFamily, pixelSize: 12 })
    property color color: Theme.text2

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
        objectName: "tickerText"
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
        roll.restart();
    }

    ParallelAnimation {
        id: roll
        MotionAnimation { target: shown; property: "y"; from: Motion.reduceMotion ? 0 : root.height; to: 0; motion: Motion.snappy }
        MotionAnimation { target: leaving; property: "y"; from: 0; to: Motion.reduceMotion ? 0 : -root.height; motion: Motion.snappy }
        MotionAnimation { target: shown; property: "opacity"; from: 0; to: 1; motion: Motion.snappy }
        MotionAnimation { target: leaving; property: "opacity"; from: 1; to: 0; motion: Motion.snappy }
    }
}
