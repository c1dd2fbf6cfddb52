pragma ComponentBehavior: Bound
import QtQuick

// The keys of every menu item, live whether or not a menu is open, in
// every window of the application. An item that cannot be chosen now
// leaves its keys to the focused view.
Item {
    id: root

    required property var bar

    Repeater {
        model: root.bar
        delegate: Item {
            id: menu
            required property var submenu
            Repeater {
                model: menu.submenu
                delegate: Item {
                    id: row
                    required property int index
                    required property string keys
                    required property bool available
                    Shortcut {
                        sequence: row.keys
                        enabled: row.available && row.keys !== ""
                        context: Qt.ApplicationShortcut
                        onActivated: menu.submenu.trigger(row.index)
                    }
                }
            }
        }
    }
}
