pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The flows menu of a task's browser toolbar: the play button (a spinner
// while the task's flows replay) opening the project's flows to run one or
// all, the "Apagar" submenu (each deletion asked first) and the "Rodar a
// cada passo" switch. The results land in the panel under the page. The
// button is disabled while a run goes; its tooltip still says so.
Item {
    id: root

    // The task whose browser is shown.
    property string taskId
    readonly property FlowsMenuModel model: flows

    objectName: "flowsMenu"
    implicitWidth: 28
    implicitHeight: 28
    ToolTip.visible: hover.hovered && !menu.visible
    ToolTip.delay: 600
    ToolTip.text: flows.help

    HoverHandler { id: hover }

    FlowsMenuModel {
        id: flows
        taskId: root.taskId
    }

    AbstractButton {
        id: button
        objectName: "flowsMenuButton"
        anchors.fill: parent
        hoverEnabled: true
        enabled: !flows.running
        Accessible.name: flows.accessibleName
        Accessible.description: flows.help
        onClicked: menu.popup(button, 0, button.height)
        containmentMask: QtObject {
            function contains(point: point): bool {
                const r = button.width / 2
                const dx = point.x - r, dy = point.y - button.height / 2
                return dx * dx + dy * dy <= r * r
            }
        }

        background: Rectangle {
            radius: width / 2
            color: button.hovered ? Theme.hover : "transparent"
        }
        contentItem: Item {
            SymbolIcon {
                objectName: "flowsSymbol"
                anchors.centerIn: parent
                visible: !flows.running
                symbol: "play.rectangle"
                size: 12
                font.weight: Font.Medium
                color: Theme.text3
            }
            SpinningRingLayer {
                objectName: "flowsRunning"
                anchors.centerIn: parent
                diameter: 12
                color: Theme.text3
                visible: flows.running
            }
        }

        FocusRing {
            objectName: "focusRing"
            anchors.fill: parent
            shapeRadius: (button.background as Rectangle)?.radius ?? 0
            visible: button.visualFocus
        }
    }

    Component {
        id: runEntry
        MenuItem {
            property string flowId
            Accessible.name: text
            onTriggered: flows.run(flowId)
        }
    }
    Component {
        id: runAllEntry
        MenuItem {
            objectName: "runAllFlows"
            Accessible.name: text
            onTriggered: flows.runAll()
        }
    }
    Component {
        id: noteEntry
        MenuItem {
            enabled: false
            Accessible.name: text
        }
    }
    Component {
        id: separatorEntry
        MenuSeparator {}
    }
    Component {
        id: toggleEntry
        MenuItem {
            id: toggle
            objectName: "runFlowsEachStep"
            checkable: true
            checked: flows.runFlows
            Accessible.name: text
            onTriggered: {
                flows.setRunFlows(checked)
                checked = Qt.binding(() => flows.runFlows)
            }
        }
    }
    Component {
        id: deleteMenu
        Menu {
            id: submenu
            objectName: "deleteFlows"
            Instantiator {
                model: flows.flows
                delegate: MenuItem {
                    id: entry
                    required property string name
                    required property string flowId
                    objectName: "deleteFlow-" + flowId
                    text: name
                    Accessible.name: name
                    contentItem: Text {
                        text: entry.text
                        textFormat: Text.PlainText
                        font: entry.font
                        color: Theme.delText
                        verticalAlignment: Text.AlignVCenter
                    }
                    onTriggered: confirm.ask(entry.flowId, entry.name)
                }
                onObjectAdded: (index, object) => submenu.insertItem(index, object as MenuItem)
                onObjectRemoved: (index, object) => submenu.removeItem(object as MenuItem)
            }
        }
    }

    Menu {
        id: menu
        objectName: "flowsMenuList"

        Instantiator {
            model: flows
            delegate: QtObject {
                required property string kind
                required property string title
                required property string flowId
                property QtObject made
            }
            onObjectAdded: (index, object) => {
                const entry = object as QtObject
                const kind = entry["kind"]
                if (kind === "delete") {
                    entry["made"] = deleteMenu.createObject(null, { title: entry["title"] })
                    menu.insertMenu(index, entry["made"] as Menu)
                    return
                }
                const component = kind === "run" ? runEntry : kind === "runAll" ? runAllEntry
                    : kind === "note" ? noteEntry : kind === "toggle" ? toggleEntry : separatorEntry
                const props = kind === "separator" ? {} : { text: entry["title"] }
                if (kind === "run") {
                    props.flowId = entry["flowId"]
                    props.objectName = "runFlow-" + entry["flowId"]
                }
                entry["made"] = component.createObject(null, props)
                menu.insertItem(index, entry["made"] as Item)
            }
            onObjectRemoved: (index, object) => {
                const entry = object as QtObject
                const made = entry["made"]
                if (!made)
                    return
                if (entry["kind"] === "delete")
                    menu.removeMenu(made as Menu)
                else
                    menu.removeItem(made as Item)
                made.destroy()
            }
        }
    }

    ConfirmDialog {
        id: confirm
        property string flowId
        function ask(id: string, name: string) {
            confirm.flowId = id
            confirm.title = flows.deleteQuestion(name)
            confirm.open()
        }
        namePrefix: "deleteFlow"
        message: flows.deleteMessage
        actionText: flows.deleteAction
        destructive: true
        onAccepted: flows.remove(confirm.flowId)
    }
}
