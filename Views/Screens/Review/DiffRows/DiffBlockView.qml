pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Varnel.Design
import Varnel.Screens

// One changed block of a file's diff: its lines unified or side by side
// (with a ribbon joining old and new lines), a marker while it is the
// current change, and on hover a pill to undo just this block or ask the
// agent to redo it.
// The host passes: taskId, demo (the task is a demo task: no agent to ask),
// diff (the shown document), block (the block's index in it), sideBySide,
// isCurrent, canRevert (the block may be undone on its own).
Item {
    id: root

    property string taskId
    property bool demo: false
    property ShownDiff diff: null
    property int block: 0
    property bool sideBySide: false
    property bool isCurrent: false
    property bool canRevert: false

    readonly property bool hovering: linesHover.hovered
    readonly property bool overActions: root.overPill
    property bool asking: false
    readonly property bool pillShown: root.hovering || root.overActions || root.asking
    // measured height of each side-by-side row, by its position
    property var heights: ({})

    BlockViewModel {
        id: blockModel
        taskId: root.taskId
        diff: root.diff
        block: root.block
        demo: root.demo
        canRevert: root.canRevert
    }

    implicitWidth: lines.implicitWidth
    implicitHeight: lines.implicitHeight
    z: root.pillShown ? 1 : 0

    Column {
        id: lines
        width: root.width

        HoverHandler { id: linesHover }

        Repeater {
            model: root.sideBySide ? null : blockModel.lines
            delegate: DiffCell {
                width: lines.width
                taskId: root.taskId
                file: blockModel.file
                side: "unified"
            }
        }
        Repeater {
            id: pairRows
            model: root.sideBySide ? blockModel.pairs : null
            delegate: SidePairRow {
                id: pairRow
                required property int index
                width: lines.width
                taskId: root.taskId
                file: blockModel.file
                onHeightChanged: {
                    const next = Object.assign({}, root.heights);
                    next[pairRow.index] = pairRow.height;
                    root.heights = next;
                }
                Component.onCompleted: {
                    const next = Object.assign({}, root.heights);
                    next[pairRow.index] = pairRow.height;
                    root.heights = next;
                }
            }
        }
    }

    // The ribbon only joins the two halves of the side-by-side view: it is
    // made the first time the block is shown so, never for a unified one.
    property Item ribbonItem: null
    onSideBySideChanged: root.makeRibbon()
    Component.onCompleted: root.makeRibbon()
    function makeRibbon() {
        if (root.sideBySide && !root.ribbonItem)
            root.ribbonItem = ribbonMaker.createObject(root) as Item;
    }
    Component {
        id: ribbonMaker
        Shape {
            id: ribbon
            objectName: "blockRibbon"
            visible: root.sideBySide
            enabled: false
            anchors.fill: lines
            readonly property real x0: (lines.width - 22) * 0.5
            readonly property real leftHeight: root.sumHeights(blockModel.deleted)
            readonly property real rightHeight: root.sumHeights(blockModel.added)
            ShapePath {
                strokeWidth: -1
                strokeColor: "transparent"
                fillGradient: LinearGradient {
                    x1: ribbon.x0
                    y1: 0
                    x2: ribbon.x0 + 22
                    y2: 0
                    GradientStop {
                        position: 0
                        color: Qt.rgba(Theme.delText.r, Theme.delText.g, Theme.delText.b, blockModel.deleted > 0 ? 0.16 : 0.04)
                    }
                    GradientStop {
                        position: 1
                        color: Qt.rgba(Theme.addText.r, Theme.addText.g, Theme.addText.b, blockModel.added > 0 ? 0.16 : 0.04)
                    }
                }
                startX: ribbon.x0
                startY: 0
                PathLine { x: ribbon.x0 + 22; y: 0 }
                PathLine { x: ribbon.x0 + 22; y: ribbon.rightHeight }
                PathCubic {
                    x: ribbon.x0
                    y: ribbon.leftHeight
                    control1X: ribbon.x0 + 0.45 * 22
                    control1Y: ribbon.rightHeight
                    control2X: ribbon.x0 + 0.55 * 22
                    control2Y: ribbon.leftHeight
                }
                PathLine { x: ribbon.x0; y: 0 }
            }
        }
    }

    Rectangle {
        objectName: "currentMarker"
        x: 0
        y: 1
        width: 2.5
        height: Math.max(0, root.height - 2)
        radius: 1.25
        color: Theme.text3
        opacity: root.isCurrent ? 1 : 0
        Behavior on opacity { MotionAnimation { motion: Motion.easeOut(0.15) } }
    }

    // The pill and its composer are made the first time the block is
    // hovered and kept from then on (it fades out, and a composer dismissed
    // from outside keeps its text); a long diff never pays for them on
    // every block.
    property Item pillItem: null
    property bool overPill: false
    onPillShownChanged: {
        if (root.pillShown && !root.pillItem)
            root.pillItem = pillMaker.createObject(root) as Item;
    }

    Component {
        id: pillMaker
        BlockActionPill {
            id: pill
            anchors.right: root.right
            anchors.rightMargin: 12
            y: -12
            facts: blockModel
            // starts hidden so its first showing fades in too
            opacity: 0
            visible: opacity > 0
            Component.onCompleted: pill.opacity = Qt.binding(() => root.pillShown ? 1 : 0)
            onRevertClicked: blockModel.revert()
            onRedoClicked: {
                root.asking = true;
                composer.open();
            }
            Behavior on opacity { MotionAnimation { motion: Motion.easeOut(0.12) } }
            HoverHandler {
                id: pillHover
                onHoveredChanged: root.overPill = pillHover.hovered
            }

            // The note goes as typed; the request cleans it. Once: a
            // second press of the keys finds the composer closed.
            function send() {
                if (!composer.opened)
                    return;
                const note = composer.text;
                composer.text = "";
                composer.close();
                blockModel.sendRedo(note);
            }

            DiffComposer {
                id: composer
                namePrefix: "redo"
                x: pill.redoButtonX + pill.redoButtonWidth / 2 - width / 2
                y: pill.height + 6
                header: blockModel.composerHeader
                placeholder: "O que não ficou bom? (opcional)"
                actionText: "Mandar pro agente"
                onSubmitted: pill.send()
                onCancelled: {
                    composer.text = "";
                    composer.close();
                }
                onClosed: root.asking = false
            }
        }
    }

    function sumHeights(count: int): real {
        let total = 0;
        for (let i = 0; i < count; ++i)
            total += root.heights[i] !== undefined ? root.heights[i] : 18;
        return total;
    }

}
