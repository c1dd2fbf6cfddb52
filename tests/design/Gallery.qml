import QtQuick
import Varnel.Design

// Every shared control once, for the offscreen renders.
Rectangle {
    id: root
    width: 720
    height: 520
    color: Theme.panel

    Column {
        x: 20
        y: 20
        spacing: 18

        Row {
            spacing: 14
            StatusDot { status: "running"; size: 12 }
            StatusDot { status: "waiting"; size: 12 }
            StatusDot { objectName: "reviewDot"; status: "review"; size: 12 }
            StatusDot { status: "idle"; size: 12 }
            IconButton { symbol: "trash"; help: "Apagar"; size: 28 }
            IconButton { symbol: "doc.on.doc"; help: "Copiar"; size: 28 }
            SymbolIcon { symbol: "checkmark.circle.fill"; size: 18; color: Theme.green }
            SymbolIcon { symbol: "exclamationmark.triangle.fill"; size: 18; color: Theme.amber }
            ActivityBarsLayer { color: Theme.blue; live: false }
            SpinningRingLayer { color: Theme.accent; diameter: 18 }
        }

        Row {
            spacing: 10
            CapsuleButton { objectName: "primaryButton"; kind: "primary"; text: "Entregar" }
            CapsuleButton { kind: "approve"; text: "Aprovar" }
            CapsuleButton { kind: "secondary"; text: "Cancelar" }
            CapsuleButton { kind: "quiet"; text: "Depois" }
            CapsuleButton { kind: "primary"; text: "Desativado"; enabled: false }
        }

        Row {
            spacing: 14
            BrandLogo { objectName: "claudeMark"; agent: "claude"; size: 28 }
            BrandLogo { objectName: "codexMark"; agent: "codex"; size: 28 }
            BrandLogo { objectName: "geminiMark"; agent: "gemini"; size: 28 }
            BrandLogo { agent: "opencode"; size: 28 }
            BrandLogo { agent: "custom"; size: 28 }
            BrandLogo { agent: "shell"; size: 28 }
            AgentGlyph { agent: "claude"; size: 10 }
            BrandLogo { agent: "gemini"; size: 28; color: Theme.red }
        }

        GlassSegments {
            items: [{ value: "agent", title: "Agente", symbol: "terminal" },
                    { value: "changes", title: "Mudanças", symbol: "plusminus" },
                    { value: "browser", title: "Navegador", symbol: "globe" }]
            selection: "changes"
        }
        GlassSegments {
            compact: true
            iconsOnly: true
            items: [{ value: 0, title: "Terminal", symbol: "terminal" },
                    { value: 1, title: "Chat", symbol: "text.bubble" }]
            selection: 0
        }

        Row {
            spacing: 16
            Keycap { keys: Facts.keycapSplit("⇧⌘P"); size: 11 }
            Keycap { keys: Facts.keycapSplit("Ctrl+Shift+K"); size: 11 }
            DiffStat { added: 120; deleted: 14; size: 12 }
            DiffBlocks { added: 120; deleted: 14; block: 8 }
            MetaLine { parts: ["Claude Code", null, "", "varnel/tarefa", "porta 3001"]; size: 11 }
        }

        Row {
            spacing: 24
            DotDigits { text: "12:30"; dot: 4 }
            DotDigits { text: "1,5k"; dot: 3; color: Theme.amber }
            MorphText { text: "Trabalhando 42s" }
        }

        Row {
            spacing: 20
            NotchGlowLayer {
                width: 240; height: 44
                mode: "working"; color: Theme.blue; live: false
                outline: "M0 1 L20 1 C34 1 34 36 52 36 L188 36 C206 36 206 1 220 1 L240 1"
            }
            NotchGlowLayer {
                width: 240; height: 44
                mode: "attention"; live: false
                outline: "M0 1 L20 1 C34 1 34 36 52 36 L188 36 C206 36 206 1 220 1 L240 1"
            }
            ConfettiBurst { width: 120; height: 44; key: "gallery"; active: false }
        }

        Rectangle {
            objectName: "raisedCard"
            width: 320
            height: 70
            radius: 10
            color: Theme.raised
            border.color: Theme.hairline
            Text {
                anchors.centerIn: parent
                text: "Cartão elevado · texto secundário"
                font.family: Theme.fontFamily
                font.pixelSize: 13
                color: Theme.text2
            }
        }
    }
}
