import QtQuick
import Varnel.Design

// A clock or counter in dot-matrix digits that morph into each other.
// Hosts that may get other characters ask DotDigits.supports(text) first.
DotMatrix {
    id: root

    color: Theme.text
    reduceMotion: Motion.reduceMotion
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
