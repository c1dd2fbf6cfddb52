import QtQuick
import QtQuick.Controls
import Varnel.Design

// "O que mudou": one line per note of the offered release, scrolling past
// 150 points.
Column {
    id: notes

    property var notes

    spacing: 5
    Text {
        text: "O que mudou"
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: Theme.text2
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    ListView {
        objectName: "updateNotes"
        width: parent.width
        height: Math.min(contentHeight, 150)
        clip: true
        spacing: 4
        interactive: contentHeight > height
        model: notes.notes
        Accessible.name: "O que mudou"
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        delegate: Row {
            required property string display
            width: ListView.view.width
            spacing: 7
            Text {
                text: "·"
                textFormat: Text.PlainText
                Accessible.ignored: true
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: Theme.text4
            }
            Text {
                width: parent.width - 14
                text: parent.display
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: Theme.text3
            }
        }
    }
}
