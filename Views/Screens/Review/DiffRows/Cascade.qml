pragma ComponentBehavior: Bound

import QtQuick
import Varnel.Design
import Varnel.Screens

// Makes a row of a freshly shown list enter: it starts transparent, 6 to
// the left, and eases in (0.22 s, ease-out) after a delay that grows with its
// place in the list (12 ms a row). It moves the row by its x (lists and
// columns only set y), so the row should not bind its own x. Only the first
// 48 rows cascade, only within 0.6 s of the list being shown, and nothing
// moves under reduce motion; later rows simply appear.
// The rows of a list share one CascadeClock; a row follows it from the
// moment it was made, so it makes no animation of its own.
// Place it inside the row:
//   DiffLineRow { id: r; Cascade { target: r; clock: listClock; index: i; since: shownAt } }
// The host passes: target (the row), clock (the list's CascadeClock), index
// (its place in the list, 0 first), since (when the list was shown).
QtObject {
    id: root

    property Item target: null
    property CascadeClock clock: null
    property int index: 0
    property date since: new Date(0)

    // The row has made its entrance (or never needed one).
    property bool shown: false

    // where the row stands once it has entered
    property real restX: 0
    // the clock's time when the row was made
    property real born: 0

    // Ends the entrance at once: the row stands in place, opaque.
    function finish() {
        if (root.shown)
            return;
        root.shown = true;
        if (root.target) {
            root.target.x = root.restX;
            root.target.opacity = 1;
        }
    }

    function follow() {
        if (root.shown || !root.target || !root.clock)
            return;
        const elapsed = root.clock.time - root.born - Motion.wait(root.index * 12);
        const length = Math.max(Motion.wait(220), 1);
        const p = Math.min(Math.max(elapsed / length, 0), 1);
        if (p >= 1) {
            root.finish();
            return;
        }
        const eased = 1 - Math.pow(1 - p, 3); // ease-out (cubic)
        root.target.opacity = eased;
        root.target.x = root.restX - 6 * (1 - eased);
    }

    // Follows the clock until the row stands, and stands at once when the
    // clock comes to rest: a row must never be left invisible. (A binding on
    // the clock's time was not re-evaluated once compiled, which left the
    // rows of a reopened list transparent for good.)
    readonly property Connections ticks: Connections {
        target: root.clock
        function onTimeChanged() { root.follow(); }
        function onRested() { root.finish(); }
    }

    Component.onCompleted: {
        if (!root.target || !root.clock
                || !DiffRowFacts.cascade(root.index, root.since, Motion.reduceMotion)) {
            root.shown = true;
            return;
        }
        root.restX = root.target.x;
        root.target.x = root.restX - 6;
        root.target.opacity = 0;
        root.clock.start();
        root.born = root.clock.time;
    }
    // Gone mid-entrance: the row is left opaque and in place, not half
    // faded and shifted.
    Component.onDestruction: root.finish()
}
