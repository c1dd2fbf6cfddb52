import QtQuick
import Varnel.Screens

// The sheet that asks an agent about a browser page, open while the store's
// `askingAbout` holds a request; closing it in any way clears that field.
// Escape (or any other dismissal) is "Cancelar". A new request makes a new
// pane, so nothing of the last one survives. The window root places it
// once: `AskAgentSheet {}`.
SheetPopup {
    id: root

    readonly property string askId: Navigation.askingAbout ? Navigation.askingAbout.id : ""
    readonly property Loader pane: contentItem as Loader

    objectName: "askAgentSheet"
    shown: askId !== ""
    onClosed: if (pane.item) (pane.item as AskAgentPane).cancel()
    onOpened: pane.forceActiveFocus()
    onAskIdChanged: {
        pane.active = false
        pane.active = askId !== ""
    }
    Component.onCompleted: pane.active = askId !== ""

    contentItem: Loader {
        active: false
        focus: true
        source: "qrc:/Varnel/Screens/AskAgent/AskAgentPane.qml"
    }
}
