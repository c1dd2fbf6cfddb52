pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The footer's capsule with the number of closed projects; a click opens
// the list of them above it, where each can be reopened or taken out of
// the application. Nothing while no project is closed.
Item {
    id: root

    required property SidebarModel sidebar

    visible: sidebar.closedCount > 0
    implicitWidth: visible ? button.implicitWidth : 0
    implicitHeight: 22

    onVisibleChanged: if (!visible) list.close()

    PressButton {
        id: button
        objectName: "closedProjectsButton"
        pressScale: 0.95
        hoverEnabled: true
        implicitWidth: label.implicitWidth + 14
        implicitHeight: 22
        Accessible.name: root.sidebar.closedHelp
        ToolTip.visible: hovered && !list.opened
        ToolTip.delay: 600
        ToolTip.text: root.sidebar.closedHelp
        onClicked: list.opened ? list.close() : list.open()

        readonly property bool lit: list.opened || hovered

        background: Rectangle {
            radius: height / 2
            color: list.opened ? Theme.selected : button.hovered ? Theme.hover : "transparent"
        }
        Item {
            anchors.fill: parent
            Row {
                id: label
                anchors.centerIn: parent
                spacing: 4
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "archivebox"
                    size: 11
                    color: button.lit ? Theme.text2 : Theme.text4
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: String(root.sidebar.closedCount)
                    textFormat: Text.PlainText
                    font.family: Theme.monoFamily
                    font.pixelSize: 11
                    font.weight: Font.Medium
                    color: button.lit ? Theme.text2 : Theme.text4
                }
            }
        }
    }

    Popup {
        id: list
        objectName: "closedProjectsList"
        width: 280
        // Centred over the button, kept inside the window.
        x: (root.width - width) / 2
        margins: 6
        y: -height - 6
        padding: 8
        // It stays open behind the forget question.
        closePolicy: forgetConfirm.opened ? Popup.NoAutoClose
                                          : Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        background: Rectangle {
            color: Theme.panel
            radius: 12
            border.color: Theme.hairline
        }
        contentItem: Column {
            spacing: 2
            Text {
                leftPadding: 10
                rightPadding: 10
                bottomPadding: 4
                text: "Projetos fechados"
                font.family: Theme.fontFamily
                font.pixelSize: 11
                font.weight: Font.DemiBold
                color: Theme.text4
            }
            Repeater {
                model: ClosedProjectsModel {}
                delegate: ClosedProjectRow {
                    width: 264
                    onReopenRequested: (projectId) => {
                        list.close()
                        root.sidebar.reopenProject(projectId)
                    }
                    onForgetRequested: (projectId) => {
                        forgetConfirm.projectId = projectId
                        forgetConfirm.title = root.sidebar.forgetTitle(projectId)
                        forgetConfirm.message = root.sidebar.forgetMessage(projectId)
                        forgetConfirm.open()
                    }
                }
            }
        }
    }

    ConfirmDialog {
        id: forgetConfirm
        property string projectId
        objectName: "forgetQuestion"
        namePrefix: "forget"
        actionText: "Tirar do Varnel"
        destructive: true
        onAccepted: {
            // The list stays open while other closed projects remain.
            if (root.sidebar.forgetProject(projectId))
                list.close()
        }
    }
}
