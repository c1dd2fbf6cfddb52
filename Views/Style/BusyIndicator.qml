import QtQuick
import QtQuick.Templates as T
import Varnel.Design

// Fusion's busy indicator, turning in steps of the shared motion clock (in a
// window of its own where it can be) instead of at the display's rate.
T.BusyIndicator {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    padding: 6

    contentItem: SpinnerItem {
        implicitWidth: 28
        implicitHeight: 28
        color: control.palette.text
        // Fades as Fusion's does, turning until it is gone.
        opacity: control.running ? 1 : 0
        running: control.running || opacity > 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 250 } }
    }
}
