import QtQuick

// A task's avatar in the island.
Item {
    id: root
    property string taskId: ""
    property real size: 24
    implicitWidth: size
    implicitHeight: size
}
