import QtQuick
import Varnel.Design
import Varnel.Screens

// A QR code on white, crisp; the placeholder symbol when there is none.
Rectangle {
    id: root

    property string text

    radius: 16
    color: root.text.length > 0 ? "white" : Theme.well

    PhoneQrCode {
        id: code
        objectName: "phoneQr"
        anchors.fill: parent
        anchors.margins: 12
        visible: code.ready
        text: root.text
        Accessible.role: Accessible.Graphic
        Accessible.name: "QR code com o endereço da página"
    }
    SymbolIcon {
        anchors.centerIn: parent
        visible: !code.ready
        symbol: "qrcode"
        size: 54
        color: Theme.text4
    }
}
