import QtQuick
import Varnel.Screens

// The sheet "Custos", open while the store's `showingCosts` is set; closing
// it in any way (Escape, "Fechar") clears the flag. Each opening makes a
// fresh pane, which asks for a new report. The window root places it once:
// `CostsSheet {}`.
SheetPopup {
    id: root

    objectName: "costsSheet"
    shown: Navigation.showingCosts
    onClosed: Navigation.closeCosts()

    contentItem: Loader {
        active: Navigation.showingCosts
        focus: true
        source: "qrc:/Varnel/Screens/Costs/CostsPane.qml"
    }
}
