pragma ComponentBehavior: Bound

import QtQuick
import Varnel.Design

// A short text of numbers ("+12", "Mudança 3 de 7") whose changed characters
// roll like a counter counting up: the old glyph slides up and out while the
// new one rises from below. Characters that stay keep still. The first text
// shown (or the first after an empty one) does not roll; under reduce motion
// a new text stands at once.
Row {
    id: root

    property string text
    property font font: Qt.font({ family: Theme.monoFamily, pixelSize: 11 })
    property color color: Theme.text
    // True while any character is still rolling.
    readonly property bool rolling: movingCells > 0

    // Inner state: how many cells roll, and whether the first text is up.
    property int movingCells: 0
    property bool settled: false

    spacing: 0
    Accessible.role: Accessible.StaticText
    Accessible.name: root.text

    ListModel { id: cells }

    // One cell per character, changed in place, so a changed character
    // keeps its cell and can roll from the old glyph to the new one.
    function sync() {
        const chars = Array.from(root.text);
        // A first text, also one after an empty one, stands without rolling.
        const rolls = root.settled && cells.count > 0;
        for (let i = 0; i < chars.length; ++i) {
            if (i >= cells.count)
                cells.append({ glyph: chars[i], fresh: rolls });
            else if (cells.get(i).glyph !== chars[i])
                cells.setProperty(i, "glyph", chars[i]);
        }
        if (cells.count > chars.length)
            cells.remove(chars.length, cells.count - chars.length);
    }
    onTextChanged: sync()
    Component.onCompleted: {
        sync();
        root.settled = true;
    }

    FontMetrics {
        id: metrics
        font: root.font
    }

    Repeater {
        model: cells
        delegate: Item {
            id: cell

            required property string glyph
            // Added to a text already on screen: it rolls in.
            required property bool fresh

            objectName: "rollingCell"
            width: shown.implicitWidth
            height: metrics.height
            clip: true

            Text {
                id: shown
                objectName: "rollingGlyph"
                text: cell.glyph
                textFormat: Text.PlainText
                font: root.font
                color: root.color
            }
            Text {
                id: leaving
                objectName: "rollingLeavingGlyph"
                visible: roll.running
                textFormat: Text.PlainText
                font: root.font
                color: root.color
            }

            property string last: glyph
            onGlyphChanged: {
                const old = cell.last;
                cell.last = cell.glyph;
                if (Motion.reduceMotion || !root.settled) {
                    roll.stop();
                    shown.y = 0;
                    return;
                }
                leaving.text = old;
                roll.restart();
            }
            Component.onCompleted: {
                if (cell.fresh && !Motion.reduceMotion) {
                    leaving.text = "";
                    roll.restart();
                }
            }

            property bool gone: false
            ParallelAnimation {
                id: roll
                onRunningChanged: if (!cell.gone) root.movingCells += roll.running ? 1 : -1
                MotionAnimation {
                    target: shown
                    property: "y"
                    from: cell.height
                    to: 0
                    motion: Motion.snappy
                }
                MotionAnimation {
                    target: leaving
                    property: "y"
                    from: 0
                    to: -cell.height
                    motion: Motion.snappy
                }
            }
            // A character dropped while it rolls stops counting as rolling.
            Component.onDestruction: {
                cell.gone = true;
                if (roll.running)
                    root.movingCells -= 1;
            }
        }
    }
}
