pragma ComponentBehavior: Bound
import QtQuick

// The task rows of one tray module.
Column {
    id: root

    property var rows: null

    property string reopenWord

    signal opened(string taskId)
    signal reopened(string taskId)

    width: parent ? parent.width : 0
    spacing: 2

    Repeater {
        model: root.rows
        delegate: TrayTaskRow {
            width: root.width
            rules: root.rows
            reopenWord: root.reopenWord
            onOpened: id => root.opened(id)
            onReopened: id => root.reopened(id)
        }
    }
}
