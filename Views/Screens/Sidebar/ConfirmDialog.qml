import QtQuick
import QtQuick.Controls
import Varnel.Design

// A question asked before a project leaves the list: a title, the
// explanation, the action's button and "Cancelar". Either button closes it;
// only the action's button emits `accepted`.
Popup {
    id: root

    property string title
    property string message
    property string actionText
    property bool destructive: false
    // Names the buttons in the tests ("<prefix>Confirm", "<prefix>Cancel").
    property string namePrefix: "confirm"
    signal accepted()

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    padding: 22
    closePolicy: Popup.CloseOnEscape
    background: Rectangle {
        color: Theme.panel
        radius: 14
        border.color: Theme.hairline
    }
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.25) }

    // The inside is made on the first showing and kept.
    onAboutToShow: {
        if (!root.pane.item)
            root.pane.setSource("qrc:/Varnel/Screens/Sidebar/ConfirmPane.qml", { dialog: root })
    }
    readonly property Loader pane: contentItem as Loader
    contentItem: Loader {}
}
