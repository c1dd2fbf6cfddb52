import QtQuick

// Makes a symbol wiggle once each time it comes on screen.
QtObject {
    id: root
    property Item target
}
