import QtQuick
import Varnel.Design

// Under the last turn while the agent waits for the user in the terminal.
Rectangle {
    id: root

    signal showRaw()

    implicitHeight: Math.max(label.implicitHeight, button.implicitHeight) + 16
    radius: 12
    color: Qt.rgba(Theme.amber.r, Theme.amber.g, Theme.amber.b, 0.10)

    Rectangle {
        id: dot
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        width: 7
        height: 7
        radius: 3.5
        color: Theme.amber
    }
    Text {
        id: label
        anchors.left: dot.right
        anchors.leftMargin: 10
        anchors.right: button.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: "O agente está esperando você no terminal."
        font.family: Theme.fontFamily
        font.pixelSize: 13
        color: Theme.text2
        wrapMode: Text.Wrap
    }
    CapsuleButton {
        id: button
        objectName: "waitingTerminalButton"
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        kind: "secondary"
        text: "Ver o terminal"
        onClicked: root.showRaw()
    }
}
