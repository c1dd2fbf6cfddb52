import QtQuick
import Varnel.Screens
import Varnel.Design

// Stands in the main window's task screen for the terminal of a task that
// is open in a window of its own, with the way to bring it back.
Item {
    id: root

    property string taskId: ""

    Column {
        anchors.centerIn: parent
        width: parent.width
        spacing: 12

        EmptyHint {
            width: parent.width
            height: 200
            symbol: "macwindow.on.rectangle"
            title: "Aberta numa janela separada"
            message: "O terminal desta tarefa está na outra janela."
        }
        CapsuleButton {
            objectName: "bringBackButton"
            anchors.horizontalCenter: parent.horizontalCenter
            kind: "secondary"
            text: "Trazer pra cá"
            onClicked: DetachedWindows.bringBack(root.taskId)
        }
    }
}
