pragma ComponentBehavior: Bound

import QtQuick
import Varnel.Design
import Varnel.Screens

// The Maestro screen's first row: the Maestro's avatar, its name line
// (agent, project, team size), the island's place, and the menu.
Item {
    id: root

    required property MaestroScreenModel model

    implicitHeight: 58
    height: 58

    // While the Maestro flies to this bar its avatar and name wait unseen.
    readonly property bool landing: Choreo.hiddenTaskId !== "" && Choreo.hiddenTaskId === Choreo.canonical(root.model.taskId)

    IslandAvatar {
        id: avatar
        objectName: "maestroAvatar"
        anchors.left: parent.left
        anchors.leftMargin: 18
        anchors.verticalCenter: parent.verticalCenter
        taskId: root.model.taskId
        size: 36
        opacity: root.landing ? 0 : 1
        ChoreoAnchor { target: avatar; name: "top-avatar" }
    }

    Column {
        id: titleBlock
        anchors.left: avatar.right
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        // At most 320 wide, and never into the island's place.
        width: Math.max(0, Math.min(320, root.width - 18 - 36 - 12 - 12 - 300 - 12 - 30 - 12))
        spacing: 3

        Text {
            id: titleText
            objectName: "maestroTitle"
            text: "Maestro"
            opacity: root.landing ? 0 : 1
            font.family: Theme.fontFamily
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: Theme.text
            Accessible.role: Accessible.Heading
            Accessible.name: text
            ChoreoAnchor { target: titleText; name: "top-title" }
        }

        Row {
            spacing: 6
            width: parent.width
            AgentGlyph {
                anchors.verticalCenter: parent.verticalCenter
                agent: root.model.agent !== "" ? root.model.agent : "claude"
                size: 9
            }
            MetaLine {
                objectName: "maestroMetaLine"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, parent.width - 15)
                parts: root.model.metaParts
                size: 10.5
            }
        }
    }

    PressButton {
        id: menuButton
        objectName: "maestroActions"
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        width: 30
        height: 30
        Accessible.name: "Mais ações"
        Accessible.role: Accessible.ButtonMenu
        onClicked: root.openMenu()
        // The hit area is the circle.
        containmentMask: QtObject {
            function contains(point: point): bool {
                const dx = point.x - 15
                const dy = point.y - 15
                return dx * dx + dy * dy <= 225
            }
        }
        background: Rectangle {
            radius: 15
            color: menuButton.hovered ? Theme.hover : "transparent"
        }
        contentItem: SymbolIcon {
            symbol: "ellipsis"
            size: 13
            font.weight: Font.DemiBold
            color: Theme.text3
        }
    }

    property MaestroMenu menu: null
    Component {
        id: menuComponent
        MaestroMenu {
            model: root.model
            y: menuButton.height + 4
        }
    }
    function openMenu() {
        if (!root.menu)
            root.menu = menuComponent.createObject(menuButton, { parent: menuButton }) as MaestroMenu
        root.menu.open()
    }
}
