import QtQuick
import Varnel.Design

// ColorAnimation on a shared curve; Motion.reduced under reduce motion.
ColorAnimation {
    property var motion: Motion.snappy
    readonly property var effective: Motion.reduceMotion ? Motion.reduced : motion

    duration: effective.duration
    easing: effective.easing
}
