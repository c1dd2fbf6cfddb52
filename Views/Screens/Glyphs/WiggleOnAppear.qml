import QtQuick
import Varnel.Screens

// Makes a symbol wiggle once each time it comes on screen.
QtObject {
    id: root

    property Item target
    // How many times it came on screen; each new value wiggles once.
    property int waves: 0

    readonly property Wiggle wiggle: Wiggle { target: root.target }

    readonly property Connections watch: Connections {
        target: root.target
        function onVisibleChanged() { root.appear() }
    }

    function appear() {
        if (target && target.visible)
            waves += 1
    }

    onWavesChanged: wiggle.play()
    onTargetChanged: appear()
}
