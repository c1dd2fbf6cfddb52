pragma ComponentBehavior: Bound
import QtQuick
import Varnel.Design
import Varnel.Screens

// The results, 400 high: each section's header over its rows, or the one
// line that says why there is nothing. Moving the selection by keyboard
// scrolls just enough to show the row.
Item {
    id: root

    required property PaletteModel palette

    height: 400

    Text {
        objectName: "paletteMessage"
        x: 8 + 12
        y: 4 + 14
        visible: root.palette.count === 0
        text: root.palette.message
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 12
        color: Theme.text4
    }

    ListView {
        id: list
        objectName: "paletteList"
        x: 8
        width: parent.width - 16
        height: parent.height
        topMargin: 4
        bottomMargin: 8
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: root.palette
        delegate: PaletteRow {
            width: list.width
            onActivated: row => root.palette.activate(row)
        }
        Accessible.role: Accessible.List
        Accessible.name: "Resultados"

        Connections {
            target: root.palette
            function onSelectionMoved(row) {
                list.positionViewAtIndex(row, ListView.Contain)
            }
        }
    }
}
