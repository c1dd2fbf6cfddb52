import QtQuick
import Varnel.Design
import Varnel.Screens

// The inside of a sheet whose screen this version does not have: its
// title, a plain line saying so, and a button that closes it.
Item {
    id: root

    required property string key
    required property string title
    signal closeRequested()

    implicitWidth: 440
    implicitHeight: 260
    ScreenSlot {
        anchors.fill: parent
        anchors.bottomMargin: 48
        symbol: "rectangle.stack"
        title: root.title
    }
    CapsuleButton {
        objectName: "sheetCloseButton_" + root.key
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        kind: "secondary"
        text: "Fechar"
        onClicked: root.closeRequested()
    }
}
