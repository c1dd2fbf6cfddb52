pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// One changed file: symbol, name over folder, counts over a proportion bar.
AbstractButton {
    id: root

    required property ChangesModel changes
    required property string path
    required property string name
    required property string folder
    required property int added
    required property int deleted
    required property bool selected

    objectName: "fileRow"
    hoverEnabled: true
    leftPadding: 8
    rightPadding: 8
    topPadding: 6
    bottomPadding: 6
    implicitHeight: content.implicitHeight + topPadding + bottomPadding
    Accessible.role: Accessible.Button
    Accessible.name: root.path
    ToolTip.visible: hovered
    ToolTip.text: root.path
    ToolTip.delay: 600

    onClicked: root.changes.select(root.path)

    background: Rectangle {
        radius: 8
        color: root.selected ? Theme.selected : (root.hovered ? Theme.hover : "transparent")
    }

    contentItem: Item {}

    // The row's content, over the whole padded area.
    Item {
        id: content
        anchors.fill: parent
        anchors.leftMargin: root.leftPadding
        anchors.rightMargin: root.rightPadding
        anchors.topMargin: root.topPadding
        anchors.bottomMargin: root.bottomPadding
        implicitHeight: Math.max(names.implicitHeight, counts.implicitHeight)

        SymbolIcon {
            id: icon
            anchors.verticalCenter: parent.verticalCenter
            symbol: "doc.text"
            size: 11
            color: Theme.text4
        }
        Column {
            id: names
            anchors.left: icon.right
            anchors.leftMargin: 8
            anchors.right: counts.left
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            spacing: 1
            Text {
                width: parent.width
                text: root.name
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 12
                font.weight: Font.Medium
                color: root.selected ? Theme.text : Theme.text2
                elide: Text.ElideMiddle
                maximumLineCount: 1
            }
            Text {
                width: parent.width
                visible: root.folder !== ""
                text: root.folder
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 10
                color: Theme.text4
                elide: Text.ElideMiddle
                maximumLineCount: 1
            }
        }
        Column {
            id: counts
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3
            Row {
                anchors.right: parent.right
                spacing: 6
                Text {
                    text: "+" + root.added
                    textFormat: Text.PlainText
                    font.family: Theme.monoFamily
                    font.pixelSize: 11
                    color: Theme.addText
                }
                Text {
                    text: "\u2212" + root.deleted
                    textFormat: Text.PlainText
                    font.family: Theme.monoFamily
                    font.pixelSize: 11
                    color: Theme.delText
                }
            }
            ChangeBar {
                anchors.right: parent.right
                width: 44
                height: 2.5
                added: root.added
                deleted: root.deleted
            }
        }
    }

    // The file's menu, made the first time it is opened: a list of many
    // files would otherwise make a menu per row before its first frame.
    property Menu fileMenu: null
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: {
            if (!root.fileMenu)
                root.fileMenu = menuMaker.createObject(root) as Menu;
            root.fileMenu.popup();
        }
    }

    Component {
        id: menuMaker
        Menu {
            objectName: "fileMenu"
            MenuItem {
                objectName: "restoreStepItem"
                visible: root.changes.restoreStepTitle !== ""
                height: visible ? implicitHeight : 0
                text: root.changes.restoreStepTitle
                onTriggered: root.changes.restoreBeforeStep(root.path)
            }
            MenuItem {
                objectName: "restoreTaskItem"
                visible: root.changes.restoreTaskTitle !== ""
                height: visible ? implicitHeight : 0
                text: root.changes.restoreTaskTitle
                onTriggered: root.changes.restoreBeforeTask(root.path)
            }
            MenuSeparator {}
            MenuItem {
                objectName: "copyPathItem"
                text: "Copiar o caminho"
                onTriggered: root.changes.copyPath(root.path)
            }
        }
    }

    FocusRing {
        objectName: "focusRing"
        anchors.fill: parent
        shapeRadius: (root.background as Rectangle)?.radius ?? 0
        visible: root.visualFocus
    }
}
