import QtQuick
import Varnel.Design
import Varnel.Screens

// Switches the sidebar between tasks by project and by state: two symbols,
// each with its title as tooltip and accessible name.
GlassSegments {
    id: root
    objectName: "groupingPicker"

    readonly property GroupingPickerModel model: GroupingPickerModel {}

    items: root.model.items
    selection: root.model.grouping
    fill: false
    iconsOnly: true
    compact: true
    onActivated: value => {
        root.model.grouping = value
        root.selection = Qt.binding(() => root.model.grouping)
    }
}
