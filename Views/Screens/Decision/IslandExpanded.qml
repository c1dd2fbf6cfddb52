import QtQuick

// The island's expanded card: the task's details, or the decision it asks.
Item {
    id: root
    property string taskId: ""
    implicitWidth: 420
    implicitHeight: 160
}
