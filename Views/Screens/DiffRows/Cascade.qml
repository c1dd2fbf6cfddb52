pragma ComponentBehavior: Bound

import QtQuick
import Varnel.Design
import Varnel.Screens

// Makes a row of a freshly shown list enter: it starts transparent, 6 to
// the left, and eases in after a delay that grows with its place in the
// list. It moves the row by its x (lists and columns only set y), so the
// row should not bind its own x. Only the first 48 rows cascade, only within 0.6 s of the list being
// shown, and nothing moves under reduce motion; later rows simply appear.
// Place it inside the row:  DiffLineRow { id: r; Cascade { target: r; index: i; since: shownAt } }
// The host passes: target (the row), index (its place in the list, 0 first),
// since (when the list was shown).
QtObject {
    id: root

    property Item target: null
    property int index: 0
    property date since: new Date(0)

    // The row has made its entrance (or never needed one).
    property bool shown: false

    // where the row stands once it has entered
    property real restX: 0

    // Made only for a row that enters: most rows of a long list never do.
    property SequentialAnimation entrance: null
    readonly property Component entranceMaker: Component {
        SequentialAnimation {
            PauseAnimation { duration: Motion.wait(root.index * 12) }
            ParallelAnimation {
                NumberAnimation {
                    target: root.target
                    property: "opacity"
                    to: 1
                    duration: Motion.wait(220)
                    easing.type: Easing.OutCubic
                }
                NumberAnimation {
                    target: root.target
                    property: "x"
                    to: root.restX
                    duration: Motion.wait(220)
                    easing.type: Easing.OutCubic
                }
            }
            PropertyAction { target: root; property: "shown"; value: true }
        }
    }

    Component.onCompleted: {
        if (!root.target)
            return;
        if (DiffRowFacts.cascade(root.index, root.since, Motion.reduceMotion)) {
            root.restX = root.target.x;
            root.target.x = root.restX - 6;
            root.target.opacity = 0;
            root.entrance = root.entranceMaker.createObject(root) as SequentialAnimation;
            root.entrance.start();
        } else {
            root.shown = true;
        }
    }
    // Gone mid-entrance (a reused row gets a new one): the row is left
    // opaque and in place, not half faded and shifted.
    Component.onDestruction: {
        if (root.entrance)
            root.entrance.stop();
        if (!root.shown && root.target) {
            root.target.x = root.restX;
            root.target.opacity = 1;
        }
    }
}
