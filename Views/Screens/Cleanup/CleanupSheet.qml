import QtQuick
import Varnel.Screens

// The sheet "Limpar cópias", open while the store's `showingCleanup` is
// set; closing it in any way (Escape, "Fechar") clears the flag. Each
// opening makes a fresh pane, so nothing of the last one survives. The
// window root places it once: `CleanupSheet {}`.
SheetPopup {
    id: root

    objectName: "cleanupSheet"
    shown: Navigation.showingCleanup
    onClosed: Navigation.closeCleanup()

    contentItem: Loader {
        active: Navigation.showingCleanup
        focus: true
        source: "qrc:/Varnel/Screens/Cleanup/CleanupPane.qml"
    }
}
