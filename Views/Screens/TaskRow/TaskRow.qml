import QtQuick

// One task's row in the sidebar.
Item {
    id: root
    property string taskId: ""
    property int depth: 0
    implicitWidth: 240
    implicitHeight: 30
}
