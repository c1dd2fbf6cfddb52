import QtQuick
import Varnel.Design
import Varnel.Screens

// The agent, changes and browser tabs, bound to the store's tab: a change
// made elsewhere moves the selection.
GlassSegments {
    id: root

    required property TaskScreenModel model
    property bool compactForm: false

    items: root.model.tabs
    iconsOnly: compactForm
    selection: root.model.tab
    onActivated: value => {
        root.model.chooseTab(value)
        root.selection = Qt.binding(() => root.model.tab)
    }
}
