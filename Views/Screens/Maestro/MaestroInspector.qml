pragma ComponentBehavior: Bound

import QtQuick
import Varnel.Design
import Varnel.Screens

// The Maestro screen's right-hand column: one card with the Maestro's plan,
// its mission log and its team.
Rectangle {
    id: root

    required property MaestroScreenModel screen

    height: column.height
    radius: 16
    color: Theme.raised
    border.width: 1
    border.color: Theme.hairline

    component Separator: Rectangle {
        width: parent ? parent.width : 0
        height: 1
        color: Theme.hairline
    }

    Column {
        id: column
        width: parent.width

        PlanSection {
            objectName: "planSection"
            x: 16
            width: parent.width - 32
            topPadding: 16
            bottomPadding: 16
            maestroId: root.screen.taskId
        }
        Separator {}
        Item {
            width: parent.width
            height: log.height + 32
            LogSection {
                id: log
                x: 16
                y: 16
                width: parent.width - 32
                maestroId: root.screen.taskId
            }
        }
        Separator {}
        TeamSection {
            objectName: "teamSection"
            x: 16
            width: parent.width - 32
            topPadding: 16
            bottomPadding: 16
            screen: root.screen
        }
    }
}
