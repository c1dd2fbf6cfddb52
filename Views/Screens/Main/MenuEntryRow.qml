import QtQml

// One row of a MenuItemsModel as an object the menu's items bind to, and
// the item made for it.
QtObject {
    required property int index
    required property string kind
    required property string label
    required property string keys
    required property bool available
    required property bool toggles
    required property bool marked
    required property var submenu
    property var made: null
}
