import QtQuick
import QtQuick.Controls
import Varnel.Design

// One closed project in the closed-projects list: its name and folder, a
// button that reopens it (a double click does too) and a menu that takes it
// out of the application after asking.
Item {
    id: root

    required property string projectId
    required property string name
    required property string path
    required property string moreName
    // The list carries these out: the row goes away with its project.
    signal reopenRequested(string projectId)
    signal forgetRequested(string projectId)

    objectName: "closedRow-" + name
    implicitHeight: content.implicitHeight + 12
    Accessible.role: Accessible.Button
    Accessible.name: name

    function reopen() { root.reopenRequested(root.projectId) }

    HoverHandler { id: hover }
    TapHandler {
        onDoubleTapped: root.reopen()
    }

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: hover.hovered ? Theme.hover : "transparent"
    }

    Row {
        id: content
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        SymbolIcon {
            width: 18
            anchors.verticalCenter: parent.verticalCenter
            symbol: "folder"
            size: 12
            color: Theme.text3
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 1
            width: root.width - 20 - 18 - 16 - reopenButton.width - more.width - 4
            Text {
                width: parent.width
                text: root.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: 13
                font.weight: Font.Medium
                color: Theme.text
            }
            Text {
                objectName: "closedPath"
                width: parent.width
                text: root.path
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                font.family: Theme.fontFamily
                font.pixelSize: 10
                color: Theme.text4
            }
        }
        CapsuleButton {
            id: reopenButton
            objectName: "reopenButton"
            anchors.verticalCenter: parent.verticalCenter
            kind: "secondary"
            text: "Reabrir"
            font.pixelSize: 11
            topPadding: 4
            bottomPadding: 4
            leftPadding: 10
            rightPadding: 10
            onClicked: root.reopen()
        }
        PressButton {
            id: more
            objectName: "moreActions"
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: 20
            implicitHeight: 20
            Accessible.name: root.moreName
            onClicked: menu.popup()
            contentItem: SymbolIcon {
                symbol: "ellipsis"
                size: 11
                font.weight: Font.DemiBold
                color: Theme.text3
            }
            Menu {
                id: menu
                objectName: "closedRowMenu"
                MenuItem {
                    objectName: "forgetProject"
                    text: "Tirar do Varnel…"
                    Accessible.name: text
                    onTriggered: root.forgetRequested(root.projectId)
                }
            }
        }
    }
}
