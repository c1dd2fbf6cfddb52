import QtQuick
import Varnel.Design
import Varnel.Screens

// The large surface beside the sidebar: one screen at a time, chosen by
// PanelModel, on the rounded panel with its fill, shadow and outline; the
// toast stack's corner and the island's place at the top centre.
Item {
    id: root

    readonly property PanelModel model: PanelModel {}

    Rectangle {
        id: surface
        objectName: "panelSurface"
        anchors.fill: parent
        radius: 18
        color: Theme.panel
        border.color: Theme.hairline
        border.width: 1
        clip: true

        // A single-element model keyed by the screen and its record: another
        // task (or pair) builds its screen anew, tab changes do not.
        Repeater {
            model: [root.model.screen + "|" + root.model.screenKey]
            delegate: Loader {
                id: screenLoader
                objectName: "screen_" + root.model.screen
                required property string modelData
                width: surface.width
                height: surface.height
                opacity: 0
                Component.onCompleted: opacity = 1
                Behavior on opacity { MotionAnimation { motion: Motion.gentle } }
                sourceComponent: {
                    switch (root.model.screen) {
                    case "task": return taskScreen
                    case "browser": return browserSlot
                    case "agents": return agentsSlot
                    case "compare": return compareSlot
                    case "maestro": return maestroSlot
                    default: return homeSlot
                    }
                }
            }
        }
    }

    Component {
        id: taskScreen
        TaskPage { taskId: root.model.taskId }
    }
    Component {
        id: homeSlot
        ScreenSlot { symbol: "text.bubble"; title: "Novo pedido" }
    }
    Component {
        id: browserSlot
        ScreenSlot { symbol: "globe"; title: "Navegador" }
    }
    Component {
        id: agentsSlot
        ScreenSlot { symbol: "person.3.sequence"; title: "Agentes" }
    }
    Component {
        id: compareSlot
        ScreenSlot { symbol: "square.split.2x1"; title: "Comparação" }
    }
    Component {
        id: maestroSlot
        ScreenSlot { symbol: "wand.and.stars"; title: "Maestro" }
    }

    // Where the toasts stack (bottom-trailing, above the task's bars).
    Item {
        objectName: "toastSlot"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: 18
        anchors.bottomMargin: root.model.toastInset
        width: 1
        height: 1
    }

    // The island's place at the top centre.
    Item {
        objectName: "islandSlot"
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        width: root.model.notch.width
        height: 1
    }
}
