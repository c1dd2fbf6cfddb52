import QtQuick
import QtQuick.Window

// The plain window the app opens until the main window is built.
Window {
    width: 1100
    height: 720
    visible: true
    title: "Varnel"
    color: "#17171a"

    Text {
        anchors.centerIn: parent
        text: "Varnel"
        color: "#f2f2f5"
        font.pixelSize: 28
    }
}
