import QtQuick
import Varnel.Design

// The glow along the notch outline. `mode` is "working" (with `color`),
// "done" (replayed for every new `doneId`), "attention" or "none"; `outline`
// is the notch outline to stroke (a QPainterPath or SVG path data), in this
// item's coordinates. It never takes clicks.
NotchGlowItem {
    live: Motion.live && !Motion.reduceMotion
    green: Theme.green
    amber: Theme.amber
    enabled: false
}
