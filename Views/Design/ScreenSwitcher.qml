import QtQuick
import QtQuick.Controls
import Varnel.Design

// Swaps whole screens: the entering screen grows from 0.985 and fades in,
// the leaving one grows to 1.01 and fades out; under reduce motion a plain
// fade. Call show(component, properties) with the next screen.
StackView {
    id: root

    property var motion: Motion.gentle
    readonly property var curve: Motion.reduceMotion ? Motion.reduced : motion

    function show(component, properties) {
        if (depth === 0)
            push(component, properties || {}, StackView.Immediate)
        else
            replace(null, component, properties || {})
    }

    replaceEnter: Transition {
        ParallelAnimation {
            NumberAnimation {
                property: "opacity"; from: 0; to: 1
                duration: root.curve.duration
                easing: root.curve.easing
            }
            NumberAnimation {
                property: "scale"; from: Motion.reduceMotion ? 1 : 0.985; to: 1
                duration: root.curve.duration
                easing: root.curve.easing
            }
        }
    }
    replaceExit: Transition {
        ParallelAnimation {
            NumberAnimation {
                property: "opacity"; from: 1; to: 0
                duration: root.curve.duration
                easing: root.curve.easing
            }
            NumberAnimation {
                property: "scale"; from: 1; to: Motion.reduceMotion ? 1 : 1.01
                duration: root.curve.duration
                easing: root.curve.easing
            }
        }
    }
}
