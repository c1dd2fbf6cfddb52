import QtQuick
import Varnel.Screens

// The sheet "Acompanhar pelo celular", open while the phone server's
// `sheetOpen` is set (the menu, the palette); closing it in any way clears
// the flag. Each opening makes a fresh pane: "Mesma rede", alerts folded.
// The window root places it once: `PhoneSheet {}`.
SheetPopup {
    id: root

    readonly property PhoneSheetFlag flag: PhoneSheetFlag {}

    objectName: "phoneSheet"
    shown: flag.open
    onClosed: flag.close()

    contentItem: Loader {
        active: root.flag.open
        focus: true
        source: "qrc:/Varnel/Screens/Phone/PhonePane.qml"
    }
}
