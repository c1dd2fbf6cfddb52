pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Varnel.Screens

// One menu of the menu bar, built from its MenuItemsModel: items,
// separators and submenus (one more level, whose rows have no submenus).
Menu {
    id: root

    property var items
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
    Component {
        id: submenuItem
        AppMenuLevel2 {}
    }

    Instantiator {
        active: root.filled
        model: root.items
        delegate: MenuEntryRow {}
        onObjectAdded: (index, object) => {
            const row = object as MenuEntryRow
            if (row.kind === "submenu") {
                row.made = submenuItem.createObject(null, { entry: row })
                root.insertMenu(index, row.made)
            } else if (row.kind === "separator") {
                row.made = separatorItem.createObject(null)
                root.insertItem(index, row.made)
            } else {
                row.made = actionItem.createObject(null, { entry: row, items: root.items })
                root.insertItem(index, row.made)
            }
        }
        onObjectRemoved: (index, object) => {
            const row = object as MenuEntryRow
            if (!row.made)
                return
            if (row.kind === "submenu")
                root.removeMenu(row.made)
            else
                root.removeItem(row.made)
            row.made.destroy()
        }
    }
}
