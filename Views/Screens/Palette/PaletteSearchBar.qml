import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The palette's field, with the busy mark while a search runs and the
// Escape cap. Its arrows, Return and Escape are the palette's (its key
// filter takes them before the field sees them).
Item {
    id: root

    required property PaletteModel palette
    readonly property bool fieldFocused: field.activeFocus

    height: 54

    Row {
        x: 18
        width: root.width - 36
        height: parent.height
        spacing: 10

        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            symbol: "magnifyingglass"
            size: 15
            font.weight: Font.Medium
            color: Theme.text3
        }
        TextField {
            id: field
            objectName: "paletteField"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 25 - 10 - (busy.visible ? busy.width + 10 : 0) - esc.width - 10
            placeholderText: "Procurar tarefas, conversas, ações ou código…"
            placeholderTextColor: Theme.text4
            font.family: Theme.fontFamily
            font.pixelSize: 17
            color: Theme.text
            background: Item {}
            leftPadding: 0
            rightPadding: 0
            Accessible.name: "Procurar"
            onTextEdited: root.palette.query = text
            Component.onCompleted: forceActiveFocus()

            FocusRing {
                objectName: "focusRing"
                anchors.fill: parent
                shapeRadius: (field.background as Rectangle)?.radius ?? 0
                control: field
            }
        }
        BusyIndicator {
            id: busy
            objectName: "paletteBusy"
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16
            visible: root.palette.searching
            running: visible
            Accessible.name: "Procurando"
        }
        Keycap {
            id: esc
            anchors.verticalCenter: parent.verticalCenter
            keys: Facts.keycapSplit("esc")
            size: 10
        }
    }
}
