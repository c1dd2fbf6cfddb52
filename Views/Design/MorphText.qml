pragma ComponentBehavior: Bound

import QtQuick
import QtQml.Models
import Varnel.Design

// A text whose characters change one by one with a small vertical slide:
// a character that stays at its place keeps its glyph, every other position
// swaps its glyph.
ListView {
    id: root

    property string text
    property font font: Qt.font({ family: Theme.fontFamily, pixelSize: 13 })
    property color color: Theme.text

    orientation: ListView.Horizontal
    interactive: false
    spacing: 0
    width: contentWidth
    height: metrics.height
    implicitWidth: contentWidth
    implicitHeight: metrics.height
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    TextMetrics { id: metrics; font: root.font; text: "0" }

    model: ListModel { id: glyphs }

    function sync() {
        const wanted = Facts.morphGlyphs(root.text)
        const keep = {}
        for (const g of wanted)
            keep[g.id] = true
        for (let i = glyphs.count - 1; i >= 0; --i) {
            if (!keep[glyphs.get(i).gid])
                glyphs.remove(i)
        }
        for (let i = 0; i < wanted.length; ++i) {
            if (i >= glyphs.count || glyphs.get(i).gid !== wanted[i].id)
                glyphs.insert(i, { gid: wanted[i].id, ch: wanted[i]["char"] })
        }
    }
    onTextChanged: sync()
    Component.onCompleted: sync()

    delegate: Text {
        required property string ch
        text: ch
        textFormat: Text.PlainText
        font: root.font
        color: root.color
        height: root.height
        verticalAlignment: Text.AlignVCenter
    }

    // The row moves with a spring; under reduce motion with a short ease-out,
    // and the glyphs then only fade in and out.
    readonly property var rowMotion: Motion.reduceMotion ? Motion.easeOut(0.12) : Motion.spring(0.26, 0.85)

    add: Transition {
        ParallelAnimation {
            NumberAnimation {
                property: "opacity"; from: 0; to: 1
                duration: root.rowMotion.duration; easing: root.rowMotion.easing
            }
            NumberAnimation {
                property: "scale"; from: Motion.reduceMotion ? 1 : 0.7; to: 1
                duration: root.rowMotion.duration; easing: root.rowMotion.easing
            }
            NumberAnimation {
                property: "y"; from: Motion.reduceMotion ? 0 : 6; to: 0
                duration: root.rowMotion.duration; easing: root.rowMotion.easing
            }
        }
    }
    remove: Transition {
        ParallelAnimation {
            NumberAnimation {
                property: "opacity"; to: 0
                duration: root.rowMotion.duration; easing: root.rowMotion.easing
            }
            NumberAnimation {
                property: "y"; to: Motion.reduceMotion ? 0 : -6
                duration: root.rowMotion.duration; easing: root.rowMotion.easing
            }
        }
    }
    addDisplaced: Transition {
        MotionAnimation { property: "x"; motion: root.rowMotion; honourReduceMotion: false }
    }
    removeDisplaced: Transition {
        MotionAnimation { property: "x"; motion: root.rowMotion; honourReduceMotion: false }
    }
}
