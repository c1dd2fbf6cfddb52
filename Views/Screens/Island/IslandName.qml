import QtQuick

// A task's agent name in the island.
Item {
    id: root
    property string taskId: ""
    property bool prefix: false
    property real size: 13
    implicitWidth: 80
    implicitHeight: size + 4
}
