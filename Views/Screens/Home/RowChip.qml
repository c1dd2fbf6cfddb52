import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// One chip of the chip row: a leading symbol or agent marks, a text, an
// optional chevron; lit while `on`, faintly under the pointer when
// `hoverable`. Clicking runs `clicked` (a button chip) or opens `menu`
// (a menu chip), made from `menuComponent` at the first click and kept.
// Its help is its tooltip.
AbstractButton {
    id: root

    property string symbol
    property color symbolColor: Theme.text3
    // Agent kinds drawn as overlapping marks instead of the symbol.
    property var kinds: []
    property bool chevron: false
    property bool on: false
    property bool mono: false
    property bool hoverable: true
    property string help
    property Component menuComponent: null
    property Menu menu: null

    hoverEnabled: hoverable
    implicitHeight: 24
    implicitWidth: line.implicitWidth + 16
    Accessible.role: menuComponent ? Accessible.ButtonMenu : Accessible.Button
    Accessible.name: text
    Accessible.description: help
    Accessible.checkable: on
    Accessible.checked: on
    onClicked: {
        if (!menu && menuComponent)
            menu = menuComponent.createObject(root) as Menu
        if (menu)
            menu.popup(root, 0, root.height + 4)
    }

    PlainToolTip { visible: root.hovered && root.help.length > 0 && !(root.menu && root.menu.visible); text: root.help }

    background: Rectangle {
        radius: height / 2
        color: root.on ? Theme.selected : (root.hovered && root.hoverable ? Theme.hover : "transparent")
    }
    Item {
        anchors.fill: parent
        Row {
            id: line
            x: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 5
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: root.kinds.length === 0 && root.symbol.length > 0
                symbol: root.symbol
                size: 11
                font.weight: Font.Medium
                color: root.symbolColor
            }
            Row {
                anchors.verticalCenter: parent.verticalCenter
                visible: root.kinds.length > 0
                spacing: -4
                Repeater {
                    model: root.kinds
                    delegate: Rectangle {
                        required property string modelData
                        width: 16
                        height: 16
                        radius: 8
                        color: Theme.raised
                        border.width: 1
                        border.color: Theme.hairline
                        BrandLogo { anchors.centerIn: parent; agent: parent.modelData; size: 10 }
                    }
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: root.text
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideRight
                width: Math.min(implicitWidth, 260)
                font.family: root.mono ? Theme.monoFamily : Theme.fontFamily
                font.pixelSize: 11
                font.weight: Font.Medium
                color: Theme.text2
            }
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: root.chevron
                symbol: "chevron.down"
                size: 7
                font.weight: Font.Bold
                color: Theme.text4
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
