import QtQuick

// The chip row (stub until its own work lands).
Item {
    property QtObject home: null
    implicitHeight: 30
}
