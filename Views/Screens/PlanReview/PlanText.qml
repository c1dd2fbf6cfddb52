pragma ComponentBehavior: Bound

import QtQuick
import Varnel.Screens

// A plan drawn row by row from its blocks; each row's text can be selected
// and copied.
Column {
    id: root

    required property PlanBlockListModel blocks

    objectName: "planText"
    spacing: 4

    Repeater {
        model: root.blocks
        delegate: PlanBlockRow {
            width: root.width
        }
    }
}
