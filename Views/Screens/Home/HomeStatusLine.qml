import QtQuick
import Varnel.Design
import Varnel.Screens

// The one status line under the chip row, as StatusLineModel picks it: the
// symbol, the text (two lines at most) and, for a notice, its close button.
// It fades in and out.
Item {
    id: root

    required property StatusLineModel line
    readonly property bool shown: line.kind.length > 0
    readonly property color tone: line.color.length > 0 ? Theme.tokenFor(line.color, Theme.dark) : Theme.text4

    implicitHeight: shown ? Math.max(row.implicitHeight, 16) : 0
    opacity: shown ? 1 : 0
    Behavior on opacity { MotionAnimation { motion: Motion.easeInOut(0.2) } }

    Row {
        id: row
        width: parent.width
        spacing: 8
        Accessible.role: Accessible.StaticText
        Accessible.name: root.line.text

        SymbolIcon {
            id: icon
            symbol: root.line.symbol
            size: 11.5
            color: root.tone
            y: 1
        }
        Text {
            id: label
            objectName: "statusText"
            width: Math.min(implicitWidth, row.width - icon.width - row.spacing - (close.visible ? close.width + row.spacing : 0))
            text: root.line.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: 12
            font.weight: Font.Medium
            color: root.tone
        }
        PressButton {
            id: close
            objectName: "closeNoticeButton"
            visible: root.line.closable
            width: 16
            height: 16
            pressScale: 0.9
            Accessible.name: "Fechar aviso"
            onClicked: root.line.closeNotice()
            contentItem: SymbolIcon {
                symbol: "xmark"
                size: 9
                font.weight: Font.Bold
                color: Theme.text4
            }
        }
    }
}
