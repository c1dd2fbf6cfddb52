pragma ComponentBehavior: Bound
import QtQuick

// The task rows of one tray module.
Column {
    id: root

    property var rows: null

    signal opened(string taskId)

    width: parent ? parent.width : 0
    spacing: 2

    Repeater {
        model: root.rows
        delegate: TrayTaskRow {
            width: root.width
            rules: root.rows
            onOpened: id => root.opened(id)
        }
    }
}
