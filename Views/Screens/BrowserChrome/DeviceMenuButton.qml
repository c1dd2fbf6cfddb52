pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The screen-size menu: the tab's device as a symbol; the menu picks the
// size and turns the phone-size companion page on or off.
AbstractButton {
    id: root

    required property BrowserToolbarModel model

    implicitWidth: 28
    implicitHeight: 28
    hoverEnabled: true
    Accessible.name: model.deviceHelp
    ToolTip.visible: hovered && !menu.visible
    ToolTip.delay: 600
    ToolTip.text: model.deviceHelp
    onClicked: menu.popup(root, 0, root.height)

    background: Rectangle {
        radius: width / 2
        color: root.hovered ? Theme.hover : "transparent"
    }
    contentItem: SymbolIcon {
        objectName: "deviceSymbol"
        symbol: root.model.deviceSymbol
        size: 12
        font.weight: Font.Medium
        color: Theme.text3
    }

    Menu {
        id: menu
        objectName: "deviceMenu"

        MenuItem {
            objectName: "sizeTitle"
            text: root.model.sizeTitle
            enabled: false
            Accessible.name: text
        }
        Instantiator {
            model: root.model.devices
            delegate: MenuItem {
                required property int index
                required property string raw
                required property string label
                required property string symbol
                required property bool current
                objectName: "device-" + raw
                id: entry
                text: label
                checkable: true
                checked: current
                Accessible.name: label
                onTriggered: {
                    root.model.chooseDevice(index)
                    checked = Qt.binding(() => entry.current)
                }
                contentItem: Row {
                    spacing: 7
                    SymbolIcon {
                        symbol: entry.symbol
                        size: 12
                        color: Theme.text2
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Text {
                        text: entry.text
                        textFormat: Text.PlainText
                        font: entry.font
                        color: Theme.text
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
            onObjectAdded: (index, object) => menu.insertItem(index + 1, object as MenuItem)
            onObjectRemoved: (index, object) => menu.removeItem(object as MenuItem)
        }
        MenuSeparator {}
        MenuItem {
            id: sideBySide
            objectName: "sideBySide"
            text: root.model.sideBySideText
            checkable: true
            checked: root.model.sideBySide
            Accessible.name: text
            onTriggered: {
                root.model.setSideBySide(checked)
                checked = Qt.binding(() => root.model.sideBySide)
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
