pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// What the home page shows while no project is open: a glass card that asks
// for a first project, with the folder chooser's button and, while some are
// closed, a menu that reopens one of them.
Rectangle {
    id: root

    required property HomePageModel page

    implicitWidth: 560
    implicitHeight: column.implicitHeight + 56
    radius: 26
    // Linux has no glass material: a frosted fill with a bright rim.
    color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, Theme.dark ? 0.06 : 0.035)
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, Theme.dark ? 0.10 : 0.55)

    Column {
        id: column
        anchors.centerIn: parent
        width: parent.width - 56
        spacing: 14

        SymbolIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            symbol: "folder.badge.plus"
            size: 28
            font.weight: Font.Light
            color: Theme.text2
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.page.cardTitle
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: Theme.text
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(440, parent.width)
            text: root.page.cardText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font.family: Theme.fontFamily
            font.pixelSize: 13
            color: Theme.text3
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8
            topPadding: 4

            CapsuleButton {
                objectName: "chooseFolderButton"
                kind: "primary"
                text: root.page.chooseFolderLabel
                enabled: root.page.canAddProject
                onClicked: root.page.addProject()
            }
            CapsuleButton {
                id: reopen
                objectName: "reopenClosedButton"
                kind: "secondary"
                visible: root.page.hasClosedProjects
                text: root.page.reopenLabel + "  ▾"
                Accessible.name: root.page.reopenLabel
                Accessible.role: Accessible.ButtonMenu
                onClicked: closedMenu.opened ? closedMenu.close() : closedMenu.open()

                Popup {
                    id: closedMenu
                    objectName: "reopenClosedMenu"
                    y: reopen.height + 6
                    padding: 6
                    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
                    background: Rectangle {
                        color: Theme.panel
                        radius: 10
                        border.color: Theme.hairline
                    }
                    Column {
                        spacing: 0
                        Repeater {
                            model: ClosedProjectsModel {}
                            delegate: PressButton {
                                id: item
                                required property string projectId
                                required property string name
                                required property int index
                                objectName: "reopenItem_" + index
                                pressScale: 1
                                hoverEnabled: true
                                width: Math.max(200, implicitWidth)
                                implicitWidth: implicitContentWidth + leftPadding + rightPadding
                                leftPadding: 12
                                rightPadding: 12
                                implicitHeight: 28
                                Accessible.role: Accessible.MenuItem
                                Accessible.name: name
                                onClicked: {
                                    closedMenu.close()
                                    root.page.reopenProject(projectId)
                                }
                                background: Rectangle {
                                    radius: 6
                                    color: item.hovered ? Theme.hover : "transparent"
                                }
                                contentItem: Text {
                                    text: item.name
                                    textFormat: Text.PlainText
                                    verticalAlignment: Text.AlignVCenter
                                    elide: Text.ElideMiddle
                                    font.family: Theme.fontFamily
                                    font.pixelSize: 13
                                    color: Theme.text
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
