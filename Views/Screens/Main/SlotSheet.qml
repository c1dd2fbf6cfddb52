import QtQuick
import Varnel.Screens

// A sheet whose screen this version does not have: its title, a plain
// line saying so, and a button that closes it. Its inside is made on the
// first showing and kept: a sheet nobody opened costs the window nothing.
SheetPopup {
    id: root

    property string key
    property string title
    signal closeRequested()

    objectName: "sheet_" + key
    onClosed: closeRequested()

    onAboutToShow: {
        if (!root.pane.item)
            root.pane.setSource("qrc:/Varnel/Screens/Main/SlotSheetPane.qml",
                                { key: root.key, title: root.title })
    }
    readonly property Loader pane: contentItem as Loader
    contentItem: Loader {}
    Connections {
        target: root.pane.item as SlotSheetPane
        function onCloseRequested() { root.closeRequested() }
    }
}
