import QtQuick

// The composer box (stub until its own work lands).
Item {
    property QtObject home: null
    implicitHeight: 96
}
