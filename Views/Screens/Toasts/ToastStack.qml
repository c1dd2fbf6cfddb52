pragma ComponentBehavior: Bound
import QtQuick
import Varnel.Design
import Varnel.Screens

// The store's toasts as a pile of pills at the panel's bottom-trailing
// corner: the newest in front, up to two behind it; under the pointer the
// pile fans out and every deadline waits. One clock (in the model) expires
// the toasts that are due.
Item {
    id: root

    readonly property ToastStackModel model: ToastStackModel {}
    readonly property bool expanded: model.expanded

    width: 300
    height: model.stackHeight
    Behavior on height { MotionAnimation { motion: Motion.island } }
    // Takes the pointer only while it holds a toast.
    enabled: model.count > 0

    HoverHandler {
        id: hover
        onHoveredChanged: root.model.hovering = hovered && root.model.count > 0
    }

    ListView {
        id: list
        objectName: "toastList"
        anchors.fill: parent
        interactive: false
        model: root.model
        // Every pill sits on the bottom edge; its depth moves it.
        spacing: -44
        verticalLayoutDirection: ListView.BottomToTop

        delegate: ToastPill {
            id: pill
            required property int index
            readonly property int depth: root.model.count - 1 - index
            z: index
            muted: root.model.mutedAt(depth, root.expanded)
            transformOrigin: Item.Bottom
            scale: root.model.scaleAt(depth, root.expanded)
            opacity: root.model.opacityAt(depth, root.expanded)
            transform: Translate { y: -root.model.offsetAt(pill.depth, root.expanded) }
            Behavior on scale { MotionAnimation { motion: Motion.island } }
            Behavior on opacity { MotionAnimation { motion: Motion.island } }
            onActivated: root.model.activate(flashId)
            onDismissed: root.model.dismiss(flashId)
        }

        add: Motion.reduceMotion ? fadeIn : slideIn
        remove: Motion.reduceMotion ? fadeOut : shrinkOut

        Transition {
            id: slideIn
            ParallelAnimation {
                MotionAnimation { property: "opacity"; from: 0; to: 1; motion: Motion.bouncy }
                MotionAnimation { property: "y"; from: list.height + 12; motion: Motion.bouncy }
            }
        }
        Transition {
            id: fadeIn
            MotionAnimation { property: "opacity"; from: 0; to: 1; motion: Motion.reduced }
        }
        Transition {
            id: shrinkOut
            ParallelAnimation {
                MotionAnimation { property: "opacity"; to: 0; motion: Motion.gentle }
                MotionAnimation { property: "scale"; to: 0.92; motion: Motion.gentle }
            }
        }
        Transition {
            id: fadeOut
            MotionAnimation { property: "opacity"; to: 0; motion: Motion.reduced }
        }
    }

    // The day's first merge throws confetti from the stack. Made at the
    // first burst (and kept, to fade out): until then it would hold a
    // drawing surface of its size for nothing. Made by the component itself,
    // in this file's context: a Loader would give it a context of its own,
    // which a bound component refuses to be made in.
    property Item confetti: null
    function makeConfetti() {
        if (root.confetti === null && root.model.confettiKey.length > 0)
            root.confetti = burst.createObject(root)
    }
    Connections {
        target: root.model
        function onConfettiKeyChanged() { root.makeConfetti() }
    }
    Component.onCompleted: makeConfetti()

    Component {
        id: burst
        ConfettiBurst {
            objectName: "toastConfetti"
            width: 560
            height: 360
            anchors.horizontalCenter: root.horizontalCenter
            anchors.bottom: root.bottom
            anchors.bottomMargin: -100
            key: root.model.confettiKey
            origin: Qt.point(0.5, 0.6)
            opacity: root.model.confettiKey.length > 0 ? 1 : 0
            Behavior on opacity { MotionAnimation { motion: Motion.gentle } }
        }
    }
}
