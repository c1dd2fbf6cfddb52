import QtQuick
import Varnel.Design
import Varnel.Screens

// The picked file's changes: in "sides" mode what the first (blue) and the
// second (coral) did to it, side by side; in "between" mode one column with
// the difference from the first's version to the second's.
Item {
    id: root

    required property CompareModel model
    readonly property bool between: root.model.mode === "between"

    CompareDiffColumn {
        objectName: "firstColumn"
        visible: !root.between
        width: (root.width - 12) / 2
        height: root.height
        column: root.model.leftColumn
        tint: Theme.blue
        shownAt: root.model.shownAt
    }
    CompareDiffColumn {
        objectName: "secondColumn"
        visible: !root.between
        x: (root.width + 12) / 2
        width: (root.width - 12) / 2
        height: root.height
        column: root.model.rightColumn
        tint: Theme.coral
        shownAt: root.model.shownAt
    }
    CompareDiffColumn {
        objectName: "betweenColumn"
        visible: root.between
        anchors.fill: parent
        column: root.model.betweenColumn
        tint: Theme.text3
        shownAt: root.model.shownAt
    }
}
