import QtQuick

// The sidebar's tasks grouped by their state.
Item {
    id: root
    implicitWidth: 240
    implicitHeight: 0
}
