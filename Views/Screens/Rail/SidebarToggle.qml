import QtQuick

// The button that folds the sidebar to its rail and back.
Item {
    id: root
    implicitWidth: 28
    implicitHeight: 28
}
