import QtQuick
import Varnel.Design
import Varnel.Screens

// The diff area, shown anew for each mode and each picked file: the new
// one grows from 0.99 and fades in (the mode's change at the gentle pace,
// a file's at the snappy one; reduce motion has its own short ease).
Item {
    id: root

    required property CompareModel model
    property string shownKey: root.model.areaKey
    property string shownMode: root.model.mode

    onShownKeyChanged: {
        const modeChanged = root.shownMode !== root.model.mode
        root.shownMode = root.model.mode
        swap.motion = modeChanged ? Motion.gentle : Motion.snappy
        swap.restart()
    }

    CompareDiffArea {
        id: area
        objectName: "compareDiffArea"
        anchors.fill: parent
        model: root.model
        transformOrigin: Item.Center
    }

    ParallelAnimation {
        id: swap
        property var motion: Motion.snappy
        MotionAnimation { target: area; property: "opacity"; from: 0; to: 1; motion: swap.motion }
        MotionAnimation { target: area; property: "scale"; from: 0.99; to: 1; motion: swap.motion }
    }
}
