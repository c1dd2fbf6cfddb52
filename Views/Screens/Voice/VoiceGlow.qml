import QtQuick
import Varnel.Design
import Varnel.Screens

// The light that rises from the bottom of the composer while the person
// dictates, and wanders while a request is being created. A picture only:
// no clicks, nothing for screen readers. Fill the box with it, behind its
// content:
//
//     VoiceGlow {
//         anchors.fill: parent
//         listening: Dictation.listening
//         processing: Store.creating
//         cornerRadius: 26
//     }
VoiceGlowItem {
    id: glow

    readonly property bool shown: listening || processing

    still: Motion.reduceMotion
    light: !Theme.dark
    enabled: false
    opacity: 0
    Accessible.ignored: true

    // Shows in 0.25 s, goes in 0.6 s; the frames stop at once, so the last
    // one fades.
    onShownChanged: {
        fade.stop();
        fade.to = shown ? 1 : 0;
        fade.duration = shown ? 250 : 600;
        fade.start();
    }
    Component.onCompleted: opacity = shown ? 1 : 0

    NumberAnimation {
        id: fade
        target: glow
        property: "opacity"
        easing.type: Easing.OutCubic
    }
}
