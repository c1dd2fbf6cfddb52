import QtQuick
import Varnel.Design

// A titled part of the costs sheet; what it holds stacks under the title.
Column {
    id: root

    property string title

    spacing: 8

    Text {
        text: root.title
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: Theme.text3
    }
}
