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
        Row {
            id: strips
            x: 16
            y: 11
            width: root.width - 32
            spacing: 14
            Repeater {
                model: root.accounts
                delegate: PlanUsageStrip {
                    // The strips share the row; each bar takes 28 to 70 points.
                    barWidth: (strips.width - (root.accounts.count - 1) * strips.spacing) / root.accounts.count - 60
                    onActivated: (row) => root.accounts.open(row)
                }
            }
        }
    }
}
