pragma ComponentBehavior: Bound
import QtQuick
import Varnel.Screens

// The collapsed rail's plan usage: one ring per plan account, stacked,
// below the rail's list. Nothing, and no space, without a plan account.
Column {
    id: root

    readonly property PlanAccountsModel accounts: PlanAccountsModel {}

    objectName: "railPlanUsage"
    visible: accounts.count > 0
    height: visible ? implicitHeight : 0
    spacing: 8
    bottomPadding: 10

    Repeater {
        model: root.accounts
        delegate: UsageRing {
            anchors.horizontalCenter: parent.horizontalCenter
            onActivated: (row) => root.accounts.open(row)
        }
    }
}
