import QtQuick

// The screen of one task.
Item {
    id: root
    property string taskId: ""
}
