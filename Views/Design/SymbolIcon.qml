import QtQuick
import Varnel.Design

// A symbol by its name ("checkmark.circle.fill") drawn with the Material
// Icons font. A name missing from the symbol table shows a red question
// mark so the gap is seen.
Text {
    id: root

    property string symbol
    property real size: 13
    readonly property bool known: Symbols.has(symbol)

    text: Symbols.glyph(symbol)
    textFormat: Text.PlainText
    // Material glyphs fill about 20 of their 24 units; this matches the
    // optical size of a symbol set in text of the same size.
    font.family: Theme.symbolFamily
    font.pixelSize: Math.round(size * 1.2)
    color: Theme.text
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    Accessible.ignored: true

    states: State {
        when: !root.known
        PropertyChanges { root.color: Theme.red }
    }
}
