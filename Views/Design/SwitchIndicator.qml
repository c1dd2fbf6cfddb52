import QtQuick
import QtQuick.Templates as T
import Varnel.Design

// The switch of the whole app: a pill track and a round knob. On, the
// track is the accent and the knob sits at the trailing end; off, the track
// is a grey that stands out on every sheet of both appearances, with a
// hairline edge, and the knob sits at the leading end. Pressed, the knob
// widens; with the keyboard's focus a ring surrounds the track; disabled,
// the whole is faded.
Item {
    id: root

    required property T.AbstractButton control

    implicitWidth: 34
    implicitHeight: 20
    opacity: root.control.enabled ? 1 : 0.4

    FocusRing {
        objectName: "switchFocusRing"
        anchors.fill: track
        shapeRadius: track.radius
        visible: root.control.visualFocus
    }
    Rectangle {
        id: track
        objectName: "switchTrack"
        anchors.fill: parent
        radius: height / 2
        color: root.control.checked
               ? (root.control.down ? Qt.darker(Theme.accent, 1.12) : Theme.accent)
               : Qt.rgba(Theme.text4.r, Theme.text4.g, Theme.text4.b,
                         0.45 + (root.control.hovered || root.control.down ? 0.1 : 0))
        border.width: 1
        border.color: root.control.checked ? Qt.rgba(0, 0, 0, 0.08) : Theme.hairline
        Behavior on color { MotionColorAnimation { motion: Motion.snappy } }
    }
    Rectangle {
        id: knob
        objectName: "switchKnob"
        y: 2
        height: root.height - 4
        width: height + (root.control.down ? 4 : 0)
        radius: height / 2
        x: root.control.checked ? root.width - width - 2 : 2
        color: "#FFFFFF"
        border.width: 1
        border.color: Qt.rgba(0, 0, 0, Theme.dark ? 0.2 : 0.12)
        Behavior on x { MotionAnimation { motion: Motion.snappy } }
        Behavior on width { MotionAnimation { motion: Motion.snappy } }
    }
}
