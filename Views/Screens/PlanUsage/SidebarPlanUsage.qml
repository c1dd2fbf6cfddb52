pragma ComponentBehavior: Bound
import QtQuick
import Varnel.Design
import Varnel.Screens

// The sidebar's last element: a hairline, then one strip per plan account.
// Nothing at all while there is no plan account.
Column {
    id: root

    readonly property PlanAccountsModel accounts: PlanAccountsModel {}

    objectName: "sidebarPlanUsage"
    visible: accounts.count > 0
    height: visible ? implicitHeight : 0

    Rectangle {
        width: root.width
        height: 1
        color: Theme.hairline
    }
    Item {
        width: root.width
        height: strips.implicitHeight + 22
        // The strips share the row, each bar 28 to 70 points wide; strips
        // that do not fit even then go on to a second line.
        Flow {
            id: strips
            readonly property int count: root.accounts.count
            // A strip without its bar: insets, mark, spacings, "100%".
            readonly property real overhead: 12 + 13 + 7 + 7 + 30
            readonly property int perLine: Math.max(1, Math.min(count,
                Math.floor((width + spacing) / (overhead + 28 + spacing))))
            readonly property real barWidth: Math.max(28, Math.min(70,
                (width - (perLine - 1) * spacing) / perLine - overhead))
            // Centred: the strips' widest line in the middle of the inset row.
            x: 16 + Math.max(0, (width - childrenRect.width) / 2)
            y: 11
            width: root.width - 32
            spacing: 14
            Repeater {
                model: root.accounts
                delegate: PlanUsageStrip {
                    barWidth: strips.barWidth
                    onActivated: (row) => root.accounts.open(row)
                }
            }
        }
    }
}
