import QtQuick
import QtQuick.Templates as T
import Varnel.Design

// A button whose content shrinks to `pressScale` while pressed, on a quick
// spring, and springs back when released.
T.AbstractButton {
    id: root

    property real pressScale: 0.96

    scale: pressed ? pressScale : 1
    Behavior on scale { MotionAnimation { motion: Motion.spring(0.12, 0.85) } }
}
