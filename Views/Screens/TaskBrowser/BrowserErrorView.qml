import QtQuick
import Varnel.Design

// Over a page whose load failed: what went wrong and one button to try
// again. The host decides what trying again does (its model's retry).
Rectangle {
    id: root

    property string message
    signal retry()

    radius: 10
    color: Theme.panel

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 56, 380)
        spacing: 10

        SymbolIcon {
            symbol: "wifi.exclamationmark"
            size: 26
            color: Theme.text3
            anchors.horizontalCenter: parent.horizontalCenter
        }
        Text {
            objectName: "errorTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Não deu pra abrir a página"
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.family: Theme.fontFamily
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: Theme.text
        }
        Text {
            objectName: "errorMessage"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.message
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.text3
        }
        CapsuleButton {
            objectName: "retryButton"
            kind: "secondary"
            text: "Tentar de novo"
            Accessible.name: text
            anchors.horizontalCenter: parent.horizontalCenter
            onClicked: root.retry()
        }
    }
}
