import QtQuick
import Varnel.Design

// An agent kind's picture: its maker's mark for claude, codex and gemini,
// a symbol for the others. `color` replaces the kind's own colour.
Item {
    id: root

    // "claude", "codex", "gemini", "opencode", "custom" or "shell"
    property string agent: "claude"
    property real size: 16
    property var color: undefined

    readonly property bool hasMark: agent === "claude" || agent === "codex" || agent === "gemini"
    readonly property color kindColor: agent === "claude" ? Qt.rgba(0.851, 0.467, 0.341, 1)
        : agent === "codex" ? Theme.text
        : agent === "gemini" ? Qt.rgba(0.37, 0.56, 0.98, 1)
        : agent === "opencode" ? Theme.green
        : agent === "custom" ? Theme.amber : Theme.text3
    readonly property color drawColor: color !== undefined && color !== null ? color : kindColor

    implicitWidth: size
    implicitHeight: size
    Accessible.role: Accessible.Graphic
    Accessible.name: ({ claude: "Claude Code", codex: "Codex", gemini: "Gemini CLI",
                        opencode: "OpenCode", custom: "Outra CLI", shell: "Terminal" })[agent] || "Terminal"

    BrandMark {
        anchors.centerIn: parent
        width: root.size
        height: root.size
        visible: root.hasMark
        agent: root.agent
        color: root.drawColor
    }

    SymbolIcon {
        anchors.centerIn: parent
        visible: !root.hasMark
        symbol: root.agent === "opencode" ? "chevron.left.forwardslash.chevron.right"
            : root.agent === "custom" ? "puzzlepiece" : "terminal"
        size: root.size * 0.82
        color: root.drawColor
    }
}
