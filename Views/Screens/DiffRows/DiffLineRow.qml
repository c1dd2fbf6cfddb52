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
    readonly property color inkColor: root.kind === "add" ? Theme.addText
        : root.kind === "del" ? Theme.delText
        : root.kind === "hunk" ? Qt.rgba(Theme.blue.r, Theme.blue.g, Theme.blue.b, 0.75)
        : root.kind === "info" ? Theme.amber
        : Theme.text4
    readonly property real leadInset: root.gutter > 0 ? 4 : 16
    readonly property real vInset: root.kind === "hunk" ? 5 : 1
    readonly property int columns: root.gutter >= 2 ? 2 : (root.gutter === 1 ? 1 : 0)
    readonly property real fixedWidth: root.columns * 34 + 12 + (root.columns + 1) * row.spacing

    // The line is the agent's text: the view must never read it as markup,
    // not even for a moment while a row shows another line. The text and its
    // format are therefore set together, worked out from the same inputs,
    // and the format is plain whenever the text is.
    readonly property color markColor: Qt.rgba((root.kind === "add" ? Theme.addText : Theme.delText).r,
                                               (root.kind === "add" ? Theme.addText : Theme.delText).g,
                                               (root.kind === "add" ? Theme.addText : Theme.delText).b, 0.26)
    function showText() {
        const kind = root.line ? String(root.line.kind) : "ctx";
        const text = root.line && root.line.text !== undefined ? String(root.line.text) : "";
        const marked = DiffRowFacts.lineMarked(kind, root.highlights);
        body.textFormat = Text.PlainText;
        body.text = marked ? DiffRowFacts.lineMarkup(text, root.highlights, root.markColor, root.wrap)
                           : DiffRowFacts.lineText(text);
        if (marked)
            body.textFormat = Text.RichText;
        const copy = root.selector;
        if (copy) {
            // The same line drawn anew (another theme) keeps its selection.
            const length = copy.length;
            const from = copy.selectionStart;
            const to = copy.selectionEnd;
            copy.textFormat = TextEdit.PlainText;
            copy.text = body.text;
            if (marked)
                copy.textFormat = TextEdit.RichText;
            if (copy.length === length && to > from)
                copy.select(from, to);
        }
    }

    // The text can be selected and copied. A read-only copy of it, laid
    // exactly over the drawn text and showing only the selection, is made
    // the first time the host says the pointer is over the line, so a long
    // diff never pays for it on every row.
    property bool selectable: false
    property TextEdit selector: null
    onSelectableChanged: root.makeSelector()
    function makeSelector() {
        if (!root.selectable || root.selector)
            return;
        root.selector = selectorMaker.createObject(body) as TextEdit;
        root.showText();
    }
    Component {
        id: selectorMaker
        TextEdit {
            objectName: "lineSelection"
            width: body.width
            height: body.height
            readOnly: true
            selectByMouse: true
            textFormat: TextEdit.PlainText
            wrapMode: body.wrapMode
            font: body.font
            color: "transparent"
            selectedTextColor: "transparent"
            selectionColor: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.28)
            Accessible.ignored: true
        }
    }
    onLineChanged: root.showText()
    onHighlightsChanged: root.showText()
    onWrapChanged: root.showText()
    onMarkColorChanged: root.showText()
    Component.onCompleted: root.showText()

    implicitWidth: root.leadInset + root.fixedWidth + body.implicitWidth + 16
    implicitHeight: Math.max(body.implicitHeight, sign.implicitHeight) + 2 * root.vInset
    Accessible.role: Accessible.StaticText
    Accessible.name: root.lineText

    Rectangle {
        anchors.fill: parent
        visible: root.kind === "add" || root.kind === "del"
        color: root.kind === "add" ? Qt.rgba(Theme.green.r, Theme.green.g, Theme.green.b, 0.09)
                                   : Qt.rgba(Theme.delText.r, Theme.delText.g, Theme.delText.b, 0.08)
    }

    Row {
        id: row
        x: root.leadInset
        y: root.vInset
        spacing: root.gutter > 0 ? 6 : 10

        Text {
            objectName: "oldNumberColumn"
            visible: root.columns >= 1
            width: 34
            anchors.baseline: body.baseline
            horizontalAlignment: Text.AlignRight
            text: root.columns === 2 ? (root.oldNumber >= 0 ? String(root.oldNumber) : "")
                : (root.oldNumber >= 0 ? String(root.oldNumber) : (root.newNumber >= 0 ? String(root.newNumber) : ""))
            font.family: Theme.monoFamily
            font.pixelSize: 11
            color: Qt.rgba(Theme.text4.r, Theme.text4.g, Theme.text4.b, Theme.text4.a * 0.75)
        }
        Text {
            objectName: "newNumberColumn"
            visible: root.columns === 2
            width: 34
            anchors.baseline: body.baseline
            horizontalAlignment: Text.AlignRight
            text: root.newNumber >= 0 ? String(root.newNumber) : ""
            font.family: Theme.monoFamily
            font.pixelSize: 11
            color: Qt.rgba(Theme.text4.r, Theme.text4.g, Theme.text4.b, Theme.text4.a * 0.75)
        }
        Text {
            id: sign
            objectName: "signColumn"
            width: 12
            anchors.baseline: body.baseline
            horizontalAlignment: Text.AlignHCenter
            text: DiffRowFacts.sign(root.kind)
            font.family: Theme.monoFamily
            font.pixelSize: 12
            color: root.inkColor
        }
        Text {
            id: body
            objectName: "lineText"
            width: root.wrap ? Math.max(0, root.width - root.leadInset - root.fixedWidth - 16) : implicitWidth
            wrapMode: root.wrap ? Text.WrapAtWordBoundaryOrAnywhere : Text.NoWrap
            // set with its format by root.showText()
            textFormat: Text.PlainText
            font.family: Theme.monoFamily
            font.pixelSize: 12
            color: root.inkColor
        }
    }
}
