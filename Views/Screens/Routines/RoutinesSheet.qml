import QtQuick
import Varnel.Screens

// The sheet "Rotinas", open while the store's `showingRoutines` is set;
// closing it in any way (Escape, "Fechar", "Novo pedido") clears the flag.
// Each opening makes a fresh pane. The window root places it once:
// `RoutinesSheet {}`.
SheetPopup {
    objectName: "routinesSheet"
    shown: Navigation.showingRoutines
    onClosed: Navigation.closeRoutines()

    contentItem: Loader {
        active: Navigation.showingRoutines
        focus: true
        source: "qrc:/Varnel/Screens/Routines/RoutinesPane.qml"
    }
}
