import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The task's small facts on one line. As space shrinks the issue goes
// first, then the port, the model and the agent; the branch and the origin
// stay and are cut last. The tooltip carries every fact.
Item {
    id: root

    required property TaskScreenModel model
    readonly property var candidates: root.model.metaCandidates
    // The first candidate whose natural width fits; the last one is cut.
    readonly property int chosen: {
        for (let i = 0; i < probes.count; ++i) {
            const probe = probes.itemAt(i) as Text
            if (probe && probe.implicitWidth <= root.width)
                return i
        }
        return Math.max(0, candidates.length - 1)
    }

    implicitHeight: shown.implicitHeight
    height: implicitHeight

    Repeater {
        id: probes
        model: root.candidates
        delegate: MetaLine {
            required property var modelData
            parts: modelData
            visible: false
        }
    }

    MetaLine {
        id: shown
        objectName: "metaLineText"
        width: Math.min(implicitWidth, root.width)
        parts: root.candidates.length > 0 ? root.candidates[root.chosen] : []
        HoverHandler { id: hover }
        ToolTip.visible: hover.hovered
        ToolTip.text: root.model.metaTooltip
    }
}
