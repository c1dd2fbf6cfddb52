pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Varnel.Screens

// A submenu inside a menu (theme, window glass, reopen a project).
Menu {
    id: root

    required property var entry
    readonly property var items: entry.submenu

    title: entry.label
    enabled: entry.available
    // The rows are made when the menu first opens: nobody sees them before,
    // and making every row of every menu would delay the window's first
    // frame. The keys work without them (MenuShortcuts).
    property bool filled: false
    onAboutToShow: filled = true

    Component {
        id: actionItem
        MenuRow {}
    }
    Component {
        id: separatorItem
        MenuSeparator {}
    }

    Instantiator {
        active: root.filled
        model: root.items
        delegate: MenuEntryRow {}
        onObjectAdded: (index, object) => {
            const row = object as MenuEntryRow
            row.made = row.kind === "separator"
                ? separatorItem.createObject(null)
                : actionItem.createObject(null, { entry: row, items: root.items })
            root.insertItem(index, row.made)
        }
        onObjectRemoved: (index, object) => {
            const row = object as MenuEntryRow
            if (!row.made)
                return
            root.removeItem(row.made)
            row.made.destroy()
        }
    }
}
