import QtQuick
import Varnel.Design
import Varnel.Screens

// Makes a row of a freshly shown list enter: it starts transparent, 6 to
// the left, and eases in after a delay that grows with its place in the
// list. Only the first 48 rows cascade, only within 0.6 s of the list being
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

    readonly property Translate shift: Translate { x: 0 }

    readonly property SequentialAnimation entrance: SequentialAnimation {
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
                target: root.shift
                property: "x"
                to: 0
                duration: Motion.wait(220)
                easing.type: Easing.OutCubic
            }
        }
        ScriptAction { script: root.shown = true }
    }

    Component.onCompleted: {
        if (!root.target)
            return;
        if (DiffRowFacts.cascade(root.index, root.since, Motion.reduceMotion)) {
            root.target.transform = [root.shift];
            root.shift.x = -6;
            root.target.opacity = 0;
            root.entrance.start();
        } else {
            root.shown = true;
        }
    }
    Component.onDestruction: root.entrance.stop()
}
