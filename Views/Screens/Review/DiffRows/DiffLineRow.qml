pragma ComponentBehavior: Bound
import QtQuick
import Varnel.Design
import Varnel.Screens

// One diff line: its line-number columns, its sign, its text in the
// monospaced font with the changed words marked, coloured by kind.
// The host passes:
//   line        the DiffLine ({ kind: "add"|"del"|"ctx"|"hunk"|"info", text })
//   highlights  changed ranges of line.text, [start, end) in user-perceived
//               characters (lists [s, e] or maps {start, end})
//   oldNumber, newNumber  the line's numbers, -1 when absent
//   gutter      number columns: 2 (old, new), 1 (old, else new), 0 (none)
//   wrap        long text wraps instead of widening the row
//   selectable  the pointer is over the line: its text may be selected
Item {
    id: root

    property var line: ({ kind: "ctx", text: "" })
    property var highlights: []
    property int oldNumber: -1
    property int newNumber: -1
    property int gutter: 0
    property bool wrap: false

    readonly property string kind: root.line ? String(root.line.kind) : "ctx"
    readonly property string lineText: root.line && root.line.text !== undefined ? String(root.line.text) : ""
    readonly property real leadInset: root.gutter > 0 ? 4 : 16
    readonly property real vInset: root.kind === "hunk" ? 5 : 1

    // The text can be selected and copied. A read-only copy of it, laid
    // exactly over the drawn text and showing only the selection, is made
    // the first time the host says the pointer is over the line, so a long
    // diff never pays for it on every row. Both are plain text in the same
    // font with the same tab stops, so the copy's glyphs fall on the drawn
    // ones.
    property bool selectable: false
    property TextEdit selector: null
    onSelectableChanged: root.makeSelector()
    function makeSelector() {
        if (!root.selectable || root.selector)
            return;
        root.selector = selectorMaker.createObject(body) as TextEdit;
    }
    Component {
        id: selectorMaker
        TextEdit {
            objectName: "lineSelection"
            x: body.textX
            width: Math.max(0, body.width - body.textX)
            height: body.height
            readOnly: true
            selectByMouse: true
            textFormat: TextEdit.PlainText
            wrapMode: body.wrap ? TextEdit.WrapAtWordBoundaryOrAnywhere : TextEdit.NoWrap
            font: body.font
            text: body.displayText
            color: "transparent"
            selectedTextColor: "transparent"
            selectionColor: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.28)
            Accessible.ignored: true
        }
    }

    implicitWidth: root.leadInset + body.implicitWidth + 16
    implicitHeight: body.implicitHeight + 2 * root.vInset
    Accessible.role: Accessible.StaticText
    Accessible.name: root.lineText

    Rectangle {
        anchors.fill: parent
        visible: root.kind === "add" || root.kind === "del"
        color: root.kind === "add" ? Qt.rgba(Theme.green.r, Theme.green.g, Theme.green.b, 0.09)
                                   : Qt.rgba(Theme.delText.r, Theme.delText.g, Theme.delText.b, 0.08)
    }

    // The numbers, the sign and the text with its marks, drawn as one item.
    // The line is the agent's text and is only ever drawn as plain text.
    DiffLineText {
        id: body
        objectName: "lineText"
        x: root.leadInset
        y: root.vInset
        width: root.wrap ? Math.max(0, root.width - root.leadInset - 16) : implicitWidth
        height: implicitHeight
        kind: root.kind
        text: root.lineText
        highlights: root.highlights
        oldNumber: root.oldNumber
        newNumber: root.newNumber
        gutter: root.gutter
        wrap: root.wrap
        font.family: Theme.monoFamily
        font.pixelSize: 12
        numberFont.family: Theme.monoFamily
        numberFont.pixelSize: 11
        color: root.kind === "add" ? Theme.addText
            : root.kind === "del" ? Theme.delText
            : root.kind === "hunk" ? Qt.rgba(Theme.blue.r, Theme.blue.g, Theme.blue.b, 0.75)
            : root.kind === "info" ? Theme.amber
            : Theme.text4
        numberColor: Qt.rgba(Theme.text4.r, Theme.text4.g, Theme.text4.b, Theme.text4.a * 0.75)
        markColor: Qt.rgba((root.kind === "add" ? Theme.addText : Theme.delText).r,
                           (root.kind === "add" ? Theme.addText : Theme.delText).g,
                           (root.kind === "add" ? Theme.addText : Theme.delText).b, 0.26)
    }
}
