pragma ComponentBehavior: Bound

import QtQuick
import Varnel.Design
import Varnel.Screens

// The one-line facts under a task row's title, fitted by the row's model to
// the cells of a monospaced line this wide.
Item {
    id: root

    required property TaskRowModel model
    property real size: 10.5

    // One cell is the width of "0" in the monospaced font.
    readonly property real cellWidth: Math.max(1, digit.advanceWidth("0"))
    implicitHeight: size + 4
    implicitWidth: line.implicitWidth
    clip: true

    onWidthChanged: root.model.columns = width > 0 ? Math.floor(width / cellWidth) : 0
    onCellWidthChanged: root.model.columns = width > 0 ? Math.floor(width / cellWidth) : 0

    FontMetrics {
        id: digit
        font.family: Theme.monoFamily
        font.pixelSize: root.size
    }

    component Part: Text {
        font.family: Theme.monoFamily
        font.pixelSize: root.size
        color: Theme.text4
        textFormat: Text.PlainText
        verticalAlignment: Text.AlignVCenter
        height: root.height
    }
    component Separator: Part {
        text: " · "
    }

    Row {
        id: line
        objectName: "metaLine"
        height: root.height

        readonly property bool hasFork: root.model.metaFork !== ""
        readonly property bool hasProject: root.model.metaProject !== ""
        readonly property bool hasBranch: root.model.metaBranch !== ""
        readonly property bool hasDiff: root.model.metaDiff
        readonly property bool hasNote: root.model.metaNote !== ""

        SymbolIcon {
            visible: line.hasFork
            symbol: "arrow.triangle.branch"
            size: root.size - 1.5
            font.weight: Font.DemiBold
            color: Theme.text4
            height: root.height
            width: implicitWidth + 3
        }
        Part { objectName: "metaFork"; visible: line.hasFork; text: root.model.metaFork }
        Separator { visible: line.hasProject && line.hasFork }
        Part { objectName: "metaProject"; visible: line.hasProject; text: root.model.metaProject; color: Theme.text3 }
        Separator { visible: line.hasBranch && (line.hasFork || line.hasProject) }
        Part { objectName: "metaBranch"; visible: line.hasBranch; text: root.model.metaBranch }
        Separator { visible: line.hasDiff && (line.hasFork || line.hasProject || line.hasBranch) }
        DiffStat {
            objectName: "metaDiff"
            visible: line.hasDiff
            anchors.verticalCenter: parent.verticalCenter
            added: root.model.added
            deleted: root.model.deleted
            size: root.size
        }
        Separator {
            visible: line.hasNote && (line.hasFork || line.hasProject || line.hasBranch || line.hasDiff)
        }
        Part { objectName: "metaNote"; visible: line.hasNote; text: root.model.metaNote }
        Separator {
            visible: line.hasFork || line.hasProject || line.hasBranch || line.hasDiff || line.hasNote
        }
        Part {
            objectName: "metaClock"
            visible: root.model.clockKind === "age" || root.model.clockKind === "waiting"
            text: visible ? root.model.metaClock : ""
            color: root.model.clockKind === "waiting" ? Theme.amber : Theme.text4
        }
        // A running time changes every second: its digits change in a window
        // of their own where they can, so the tick redraws only them.
        MotionText {
            objectName: "metaElapsed"
            visible: root.model.clockKind === "elapsed"
            running: visible
            text: visible ? root.model.metaClock : ""
            font.family: Theme.monoFamily
            // In whole pixels, as the line's texts take the size.
            font.pixelSize: Math.floor(root.size)
            color: Theme.blue
            verticalAlignment: Text.AlignVCenter
            height: root.height
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Item {
            objectName: "metaSpinner"
            visible: root.model.clockKind === "working"
            width: root.size
            height: root.height
            SpinningRingLayer {
                anchors.centerIn: parent
                diameter: root.size * 0.8
                color: Theme.text4
            }
        }
    }
}
