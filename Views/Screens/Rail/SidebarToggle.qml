import QtQuick
import Varnel.Design
import Varnel.Screens

// The button that folds the sidebar to its rail and back.
IconButton {
    id: root

    readonly property SidebarToggleModel model: SidebarToggleModel {}

    objectName: "sidebarToggle"
    symbol: "sidebar.left"
    size: 30
    help: model.help
    Accessible.role: Accessible.Button
    onClicked: model.toggle()
}
