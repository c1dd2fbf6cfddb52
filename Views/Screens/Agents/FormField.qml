import QtQuick
import Varnel.Design

// One labelled row of the profile editor: the label, its control, and an
// optional hint under it.
Column {
    id: root

    property string label
    property string hint
    default property alias content: holder.data

    spacing: 7

    Text {
        text: root.label
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 12
        font.weight: Font.Medium
        color: Theme.text3
    }
    Item {
        id: holder
        width: root.width
        height: childrenRect.height
    }
    Text {
        visible: root.hint.length > 0
        width: root.width
        text: root.hint
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.fontFamily
        font.pixelSize: 11
        color: Theme.text4
    }
}
