import QtQuick
import Varnel.Design

// A quiet centred notice: a symbol, a title and one line of explanation.
Item {
    id: root

    property string symbol
    property string title
    property string message

    implicitWidth: 340
    implicitHeight: column.implicitHeight

    Column {
        id: column
        anchors.centerIn: parent
        width: Math.min(root.width, 340)
        spacing: 8

        SymbolIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            symbol: root.symbol
            size: 34
            color: Theme.text4
        }
        Text {
            objectName: "hintTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.title
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: Theme.text2
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "hintMessage"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.message
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.text3
            wrapMode: Text.Wrap
        }
    }
}
