import QtQuick

// The dim over the window behind a modal sheet, the same for every sheet:
// a popup shows it with `Overlay.modal: SheetBackdrop {}`.
Rectangle {
    color: Qt.rgba(0, 0, 0, 0.25)
}
