import QtQuick
import Varnel.Design

// One wiggle of a symbol about its centre: a quick turn left, right, left
// and back, each call of play() once.
QtObject {
    id: root

    property Item target

    readonly property Rotation turn: Rotation {
        origin.x: root.target ? root.target.width / 2 : 0
        origin.y: root.target ? root.target.height / 2 : 0
        angle: 0
    }

    readonly property SequentialAnimation swing: SequentialAnimation {
        NumberAnimation { target: root.turn; property: "angle"; to: -14; duration: Motion.wait(70); easing.type: Easing.OutQuad }
        NumberAnimation { target: root.turn; property: "angle"; to: 12; duration: Motion.wait(110); easing.type: Easing.InOutQuad }
        NumberAnimation { target: root.turn; property: "angle"; to: -8; duration: Motion.wait(100); easing.type: Easing.InOutQuad }
        NumberAnimation { target: root.turn; property: "angle"; to: 4; duration: Motion.wait(90); easing.type: Easing.InOutQuad }
        NumberAnimation { target: root.turn; property: "angle"; to: 0; duration: Motion.wait(80); easing.type: Easing.OutQuad }
    }

    function play() {
        swing.restart()
    }

    // The target, untyped: its transform list is added to (push is not in
    // the list type's description).
    readonly property var host: target
    onTargetChanged: if (target) host.transform.push(turn)
}
