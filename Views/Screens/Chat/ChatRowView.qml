pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// One row of the chat list: the part of a turn it holds (prompt, step
// header, a Markdown block, a tool group or tool, the working line, the
// footer, the waiting note). Made for the rows on screen only and reused.
// The list hands a row out again for rows of other kinds as it scrolls, so
// a row makes the part of each kind the first time it holds that kind and
// keeps it, showing the one of its present kind: a part thrown away would
// only be deleted once the event loop ran again, and until then it and its
// script objects stay alive. A hidden part reads nothing of the row.
Item {
    id: row

    required property int index
    required property string kind
    required property string key
    required property int turn
    required property int gap
    required property string text
    required property bool longPrompt
    required property bool expanded
    required property string blockKind
    required property string html
    required property int level
    required property string marker
    required property int depth
    required property bool live
    required property bool open
    required property bool single
    required property string overview
    required property string toolSymbol
    required property string toolVerb
    required property string toolTarget
    required property int toolAdded
    required property int toolDeleted
    required property string toolOutcome
    required property bool last
    required property int stepIndex
    required property string stepTitle
    required property string duration
    required property var chips
    required property int moreFiles
    required property string filesText
    required property int added
    required property int deleted
    required property bool stepLink

    property ChatListModel chat
    property real columnWidth: width

    signal showRaw()

    implicitHeight: gap + body.height

    // The part of each kind made so far, by kind.
    property var made: ({})
    property Item shownPart: null
    onKindChanged: row.wake()
    Component.onCompleted: row.wake()
    function wake() {
        let part = row.made[row.kind] as Item;
        if (!part) {
            const maker = row.makerOf(row.kind);
            if (maker) {
                part = maker.createObject(body) as Item;
                row.made[row.kind] = part;
            }
        }
        row.shownPart = part ? part : null;
    }
    function makerOf(kind: string): Component {
        switch (kind) {
        case "notice": return notice;
        case "prompt": return prompt;
        case "stepHeader": return stepHeader;
        case "block": return block;
        case "tools": return tools;
        case "toolRow": return toolRow;
        case "summaryLine": return summaryLine;
        case "working": return working;
        case "footer": return footer;
        case "waiting": return waiting;
        }
        return null;
    }

    Item {
        id: body
        x: (row.width - row.columnWidth) / 2
        y: row.gap
        width: row.columnWidth
        height: row.shownPart ? row.shownPart.height : 0
    }

    Component {
        id: notice
        Item {
            id: noticePart
            readonly property bool mine: row.kind === "notice"
            visible: mine
            width: body.width
            implicitHeight: noticeLine.implicitHeight
            MetaLine {
                id: noticeLine
                anchors.horizontalCenter: parent.horizontalCenter
                parts: noticePart.mine ? [row.text] : []
                size: 10.5
            }
        }
    }
    Component {
        id: prompt
        PromptBubble {
            id: promptPart
            readonly property bool mine: row.kind === "prompt"
            visible: mine
            width: body.width
            text: mine ? row.text : ""
            longPrompt: mine && row.longPrompt
            expanded: mine && row.expanded
            onToggle: row.chat.toggleExpanded(row.turn)
        }
    }
    Component {
        id: stepHeader
        AbstractButton {
            id: stepHeaderPart
            readonly property bool mine: row.kind === "stepHeader"
            visible: mine
            width: body.width
            objectName: "stepHeader"
            implicitHeight: headerRow.implicitHeight
            hoverEnabled: true
            Accessible.role: Accessible.Link
            Accessible.name: "Ver o que mudou neste passo"
            ToolTip.visible: hovered
            ToolTip.text: "Ver o que mudou neste passo"
            ToolTip.delay: 500
            onClicked: row.chat.openStep(row.stepIndex)
            background: Item {}
            contentItem: Item {}
            Row {
                id: headerRow
                width: parent.width
                spacing: 8
                Text {
                    id: stepLabel
                    anchors.verticalCenter: parent.verticalCenter
                    text: stepHeaderPart.mine ? "Passo " + row.stepIndex : ""
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    color: Theme.text3
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    width: headerRow.width - stepLabel.width - 8
                    text: stepHeaderPart.mine ? row.stepTitle : ""
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    color: Theme.text2
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
            }

            FocusRing {
                objectName: "focusRing"
                anchors.fill: parent
                shapeRadius: (stepHeaderPart.background as Rectangle)?.radius ?? 0
                visible: stepHeaderPart.visualFocus
            }
        }
    }
    Component {
        id: block
        MarkdownBlockView {
            id: blockPart
            readonly property bool mine: row.kind === "block"
            visible: mine
            width: body.width
            blockKind: mine ? row.blockKind : "paragraph"
            html: mine ? row.html : ""
            text: mine ? row.text : ""
            level: mine ? row.level : 1
            marker: mine ? row.marker : ""
            depth: mine ? row.depth : 0
            onLinkActivated: (link) => row.chat.openLink(link)
        }
    }
    Component {
        id: tools
        ToolGroupRow {
            id: toolsPart
            readonly property bool mine: row.kind === "tools"
            visible: mine
            width: body.width
            single: mine && row.single
            live: mine && row.live
            open: mine && row.open
            countText: mine ? row.text : ""
            overview: mine ? row.overview : ""
            symbol: mine ? row.toolSymbol : ""
            verb: mine ? row.toolVerb : ""
            target: mine ? row.toolTarget : ""
            added: mine ? row.toolAdded : 0
            deleted: mine ? row.toolDeleted : 0
            outcome: mine ? row.toolOutcome : ""
            onToggle: row.chat.toggleOpen(row.key)
        }
    }
    Component {
        id: toolRow
        Item {
            id: toolRowPart
            readonly property bool mine: row.kind === "toolRow"
            visible: mine
            width: body.width
            implicitHeight: tool.implicitHeight
            // The open list's line along its leading edge, over the gaps too.
            Rectangle {
                y: -6
                width: 1
                height: parent.height + 6
                color: Theme.hairline
            }
            ToolRow {
                id: tool
                x: 12
                width: parent.width - 12
                symbol: toolRowPart.mine ? row.toolSymbol : ""
                verb: toolRowPart.mine ? row.toolVerb : ""
                target: toolRowPart.mine ? row.toolTarget : ""
                added: toolRowPart.mine ? row.toolAdded : 0
                deleted: toolRowPart.mine ? row.toolDeleted : 0
                outcome: toolRowPart.mine ? row.toolOutcome : ""
            }
        }
    }
    Component {
        id: summaryLine
        Item {
            id: summaryLinePart
            readonly property bool mine: row.kind === "summaryLine"
            visible: mine
            width: body.width
            implicitHeight: summaryText.implicitHeight
            MetaLine {
                id: summaryText
                parts: summaryLinePart.mine ? [row.text] : []
                size: 11
            }
        }
    }
    Component {
        id: working
        WorkingLine {
            id: workingPart
            readonly property bool mine: row.kind === "working"
            visible: mine
            width: body.width
            objectName: "workingLine"
            text: mine ? row.text : ""
        }
    }
    Component {
        id: footer
        ChatFooter {
            id: footerPart
            readonly property bool mine: row.kind === "footer"
            visible: mine
            width: body.width
            duration: mine ? row.duration : ""
            chips: mine ? row.chips : undefined
            moreFiles: mine ? row.moreFiles : 0
            filesText: mine ? row.filesText : ""
            added: mine ? row.added : 0
            deleted: mine ? row.deleted : 0
            stepLink: mine && row.stepLink
            stepIndex: mine ? row.stepIndex : -1
            onOpenStep: row.chat.openStep(row.stepIndex)
            onOpenFile: (path) => row.chat.openFile(path, row.stepIndex)
        }
    }
    Component {
        id: waiting
        WaitingNote {
            id: waitingPart
            readonly property bool mine: row.kind === "waiting"
            visible: mine
            width: body.width
            objectName: "waitingNote"
            onShowRaw: row.showRaw()
        }
    }
}
