import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// A menu item for an agent: its kind's menu logo (the drawn mark, or the
// kind's symbol), then its name.
MenuItem {
    id: root

    // "claude", "codex", "gemini", "opencode", "custom" or "shell".
    property string agent

    // The menu's own text colours (greyed out when disabled).
    readonly property color ink: highlighted ? palette.highlightedText : palette.windowText
    // The symbol shown when the kind has no drawn mark; empty when it has one.
    readonly property string logoSymbol: MenuLogos.symbol(agent)

    Accessible.name: text

    contentItem: Row {
        spacing: 8
        leftPadding: root.checkable && root.indicator ? root.indicator.width + 2 : 0
        Item {
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16
            MenuLogoItem {
                anchors.fill: parent
                kind: root.agent
                color: root.ink
            }
            SymbolIcon {
                anchors.centerIn: parent
                visible: root.logoSymbol.length > 0
                symbol: root.logoSymbol.length > 0 ? root.logoSymbol : "circle"
                size: 13
                color: root.ink
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            textFormat: Text.PlainText
            font: root.font
            color: root.ink
        }
    }
}
