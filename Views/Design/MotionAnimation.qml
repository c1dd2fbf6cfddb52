import QtQuick
import Varnel.Design

// A NumberAnimation that plays one of the shared curves (Motion.snappy,
// Motion.bouncy, ...) and gives way to Motion.reduced under reduce motion.
NumberAnimation {
    property var motion: Motion.snappy
    // Choreographed motions keep their own curve under reduce motion.
    property bool honourReduceMotion: true
    readonly property var effective: honourReduceMotion && Motion.reduceMotion ? Motion.reduced : motion

    duration: effective.duration
    easing: effective.easing
}
