import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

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
    // Centred over the main panel, where the content is (over the window
    // when it has none).
    readonly property rect box: IslandPlace.sheetBox(Qt.size(parent ? parent.width : 0, parent ? parent.height : 0),
                                                     Qt.size(width, height), Qt.rect(0, 0, 0, 0),
                                                     IslandPlace.panel.width >= 0 && parent ? IslandPlace.panelFor(parent)
                                                                                            : Qt.rect(0, 0, 0, 0))
    x: box.x
    y: box.y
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
    // The menus' keys wait while it is up, as behind every sheet.
    onVisibleChanged: Sheets.shown(root, visible)

    // The inside is made on the first showing and kept.
    onAboutToShow: {
        if (!root.pane.item)
            root.pane.setSource("qrc:/Varnel/Screens/Sidebar/ConfirmPane.qml", { dialog: root })
    }
    readonly property Loader pane: contentItem as Loader
    contentItem: Loader {}
}
