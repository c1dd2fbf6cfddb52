import QtQuick
import Varnel.Screens

// The sheet "Resumo do dia", open while the store's `showingDaily` is set;
// closing it in any way (Escape, "Fechar", opening a task) clears the flag.
// Each opening makes a fresh pane, so "Copiado" starts over. The window
// root places it once: `DailySummarySheet {}`.
SheetPopup {
    objectName: "dailySheet"
    shown: Navigation.showingDaily
    onClosed: Navigation.closeDaily()

    contentItem: Loader {
        active: Navigation.showingDaily
        focus: true
        source: "qrc:/Varnel/Screens/Daily/DailyPane.qml"
    }
}
