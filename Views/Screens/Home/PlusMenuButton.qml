pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The composer's "+": a round glass button opening the menu of extras for
// the request: a how-to recipe, an issue to start from, a saved prompt, a
// mention, running it later or as a routine, the list of routines. What
// shows, what may be chosen and what a choice does is PlusMenuModel's.
PressButton {
    id: root

    property HomeModel home: null
    readonly property var plus: home ? home.plusMenu : null

    objectName: "plusButton"
    pressScale: 0.92
    hoverEnabled: true
    implicitWidth: 32
    implicitHeight: 32
    padding: 0
    Accessible.name: plus ? plus.accessibleName : "Mais opções"
    Accessible.description: plus ? plus.help : ""

    PlainToolTip { visible: root.hovered && !(root.menu && root.menu.visible) && root.plus !== null; text: root.plus ? root.plus.help : "" }

    background: Item {}
    contentItem: RoundGlassLabel {
        symbol: "plus"
        weight: Font.DemiBold
        foreground: Theme.text2
        interactive: true
        size: 32
        hovered: root.hovered
        pressed: root.pressed
    }

    // The menu is made at the first click and kept.
    property Menu menu: null
    onClicked: {
        if (!root.menu)
            root.menu = menuComponent.createObject(root) as Menu
        if (root.menu.visible)
            root.menu.close()
        else
            root.menu.popup(root, 0, root.height + 4)
    }

    component SymbolItem: MenuItem {
        id: entry
        property string symbol
        // The menu's own text colours (greyed out when disabled).
        readonly property color ink: highlighted ? palette.highlightedText : palette.windowText
        Accessible.name: text
        contentItem: Row {
            spacing: 8
            leftPadding: entry.checkable && entry.indicator ? entry.indicator.width + 2 : 0
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                width: 16
                // Items without a symbol keep its room, so the texts line up.
                opacity: entry.symbol.length > 0 ? 1 : 0
                symbol: entry.symbol.length > 0 ? entry.symbol : "circle"
                size: 13
                color: entry.ink
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: entry.text
                textFormat: Text.PlainText
                font: entry.font
                color: entry.ink
            }
        }
    }

    Component {
        id: menuComponent
        Menu {
            id: menu
            objectName: "plusMenu"
            width: 250
            onAboutToShow: if (root.plus) root.plus.rebuild()

            Menu {
                id: recipeMenu
                objectName: "plusRecipeMenu"
                title: "Receita"
                width: 340
                Instantiator {
                    model: root.plus ? root.plus.recipes : null
                    delegate: SymbolItem {
                        required property string recipeId
                        required text
                        required symbol
                        required checked
                        objectName: "plusRecipe_" + (recipeId.length > 0 ? recipeId : "none")
                        checkable: true
                        onTriggered: root.plus.chooseRecipe(recipeId)
                    }
                    onObjectAdded: (index, object) => recipeMenu.insertItem(index, object)
                    onObjectRemoved: (index, object) => recipeMenu.removeItem(object)
                }
            }
            SymbolItem {
                objectName: "plusIssue"
                text: "Começar por uma issue…"
                symbol: "smallcircle.filled.circle"
                visible: root.plus !== null && root.plus.issueShown
                height: visible ? implicitHeight : 0
                onTriggered: root.plus.trigger("issue")
            }
            SymbolItem {
                objectName: "plusSaved"
                text: "Pedido salvo"
                symbol: "text.quote"
                enabled: root.plus !== null && root.plus.savedEnabled
                onTriggered: root.plus.trigger("saved")
            }
            SymbolItem {
                objectName: "plusMention"
                text: "Chamar um agente"
                symbol: "at"
                onTriggered: root.plus.trigger("mention")
            }
            MenuSeparator {}
            Menu {
                id: laterMenu
                objectName: "plusLaterMenu"
                title: "Rodar depois"
                width: 260
                enabled: root.plus !== null && root.plus.laterEnabled
                Instantiator {
                    model: root.plus ? root.plus.times : null
                    delegate: SymbolItem {
                        required property int index
                        required text
                        objectName: "plusLater_" + index
                        onTriggered: root.plus.runLater(index)
                    }
                    onObjectAdded: (index, object) => laterMenu.insertItem(index, object)
                    onObjectRemoved: (index, object) => laterMenu.removeItem(object)
                }
                MenuSeparator {}
                SymbolItem {
                    objectName: "plusRepeat"
                    text: "Repetir…"
                    onTriggered: root.plus.trigger("repeat")
                }
            }
            SymbolItem {
                objectName: "plusRoutines"
                text: "Ver rotinas…"
                symbol: "clock.arrow.circlepath"
                visible: root.plus !== null && root.plus.routinesShown
                height: visible ? implicitHeight : 0
                onTriggered: root.plus.trigger("routines")
            }
        }
    }
}
