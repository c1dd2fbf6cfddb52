import QtQuick

// A message on its way along an orchestra line: a small disc glowing in
// the line's colour that waits `delay`, flies from `from` to `to` in 0.7 s,
// fading in and out, and then removes itself.
Item {
    id: root

    property point from
    property point to
    property color tint
    property int delay: 0

    width: 7
    height: 7
    x: from.x - width / 2
    y: from.y - height / 2
    opacity: 0

    Rectangle {
        anchors.centerIn: parent
        width: 15
        height: 15
        radius: 7.5
        color: root.tint
        opacity: 0.35
    }
    Rectangle {
        anchors.fill: parent
        radius: 3.5
        color: Qt.rgba(root.tint.r + (1 - root.tint.r) * 0.45, root.tint.g + (1 - root.tint.g) * 0.45,
                       root.tint.b + (1 - root.tint.b) * 0.45, 1)
    }

    SequentialAnimation {
        running: true
        PauseAnimation { duration: root.delay }
        ParallelAnimation {
            NumberAnimation {
                target: root; property: "x"; to: root.to.x - root.width / 2
                duration: 700; easing.type: Easing.InOutQuad
            }
            NumberAnimation {
                target: root; property: "y"; to: root.to.y - root.height / 2
                duration: 700; easing.type: Easing.InOutQuad
            }
            SequentialAnimation {
                NumberAnimation { target: root; property: "opacity"; from: 0; to: 1; duration: 105 }
                PauseAnimation { duration: 455 }
                NumberAnimation { target: root; property: "opacity"; to: 0; duration: 140 }
            }
        }
        ScriptAction { script: root.destroy() }
    }
}
