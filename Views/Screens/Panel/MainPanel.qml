pragma ComponentBehavior: Bound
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
                onLoaded: opacity = 1
                Behavior on opacity { MotionAnimation { motion: Motion.gentle } }
                // Loaded by address: a screen made in this delegate, with
                // the record it shows.
                Component.onCompleted: {
                    const screen = root.model.screen
                    if (screen === "task") {
                        setSource("qrc:/Varnel/Screens/Task/TaskPage.qml", { taskId: root.model.taskId })
                        return
                    }
                    setSource("qrc:/Varnel/Screens/Panel/ScreenSlot.qml", {
                        symbol: root.model.slotSymbol,
                        title: root.model.slotTitle
                    })
                }
            }
        }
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
