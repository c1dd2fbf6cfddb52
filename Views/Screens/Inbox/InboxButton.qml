import QtQuick

// The inbox bell with its badge; a click opens the inbox.
Item {
    id: root
    property bool rail: false
    implicitWidth: 28
    implicitHeight: 28
}
