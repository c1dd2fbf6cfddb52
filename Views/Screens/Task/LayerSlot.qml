import QtQuick
import Varnel.Design

// The place of a screen that this version does not have yet.
Rectangle {
    color: Theme.panel

    Text {
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 380)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        text: "Ainda não disponível nesta versão."
        font.family: Theme.fontFamily
        font.pixelSize: 13
        color: Theme.text4
    }
}
