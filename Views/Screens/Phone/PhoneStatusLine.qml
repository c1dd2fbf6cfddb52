import QtQuick
import Varnel.Design

// A status line: its title in the tone's colour, its detail below.
Column {
    id: root

    property string title
    property string detail
    property string tone: "text4"

    spacing: 4

    Text {
        objectName: "phoneStatusTitle"
        width: root.width
        visible: root.title.length > 0
        text: root.title
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: Theme[root.tone]
        wrapMode: Text.Wrap
    }
    Text {
        objectName: "phoneStatusDetail"
        width: root.width
        text: root.detail
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 12
        color: Theme.text3
        wrapMode: Text.Wrap
    }
}
