import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// One row of the chat list: the part of a turn it holds (prompt, step
// header, a Markdown block, a tool group or tool, the working line, the
// footer, the waiting note). Made for the rows on screen only and reused.
// The parts are loaded components reading the row (not bound: Qt 6.4 refuses
// to load a bound component through a Loader).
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
    required property bool toolFailed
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

    Loader {
        id: body
        readonly property Item shown: row
        x: (row.width - row.columnWidth) / 2
        y: row.gap
        width: row.columnWidth
        sourceComponent: {
            switch (row.kind) {
            case "notice": return notice
            case "prompt": return prompt
            case "stepHeader": return stepHeader
            case "block": return block
            case "tools": return tools
            case "toolRow": return toolRow
            case "summaryLine": return summaryLine
            case "working": return working
            case "footer": return footer
            case "waiting": return waiting
            }
            return null
        }
    }

    Component {
        id: notice
        Item {
            id: noticePart
            // The row this part shows (the loader is its parent).
            readonly property var host: parent
            readonly property var part: host ? host.shown : null
            implicitHeight: noticeLine.implicitHeight
            MetaLine {
                id: noticeLine
                anchors.horizontalCenter: parent.horizontalCenter
                parts: [noticePart.part.text]
                size: 10.5
            }
        }
    }
    Component {
        id: prompt
        PromptBubble {
            id: promptPart
            // The row this part shows (the loader is its parent).
            readonly property var host: parent
            readonly property var part: host ? host.shown : null
            text: promptPart.part.text
            longPrompt: promptPart.part.longPrompt
            expanded: promptPart.part.expanded
            onToggle: promptPart.part.chat.toggleExpanded(promptPart.part.turn)
        }
    }
    Component {
        id: stepHeader
        AbstractButton {
            id: stepHeaderPart
            // The row this part shows (the loader is its parent).
            readonly property var host: parent
            readonly property var part: host ? host.shown : null
            objectName: "stepHeader"
            implicitHeight: headerRow.implicitHeight
            hoverEnabled: true
            Accessible.role: Accessible.Link
            Accessible.name: "Ver o que mudou neste passo"
            ToolTip.visible: hovered
            ToolTip.text: "Ver o que mudou neste passo"
            ToolTip.delay: 500
            onClicked: stepHeaderPart.part.chat.openStep(stepHeaderPart.part.stepIndex)
            background: Item {}
            contentItem: Item {}
            Row {
                id: headerRow
                width: parent.width
                spacing: 8
                Text {
                    id: stepLabel
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Passo " + stepHeaderPart.part.stepIndex
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    color: Theme.text3
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    width: headerRow.width - stepLabel.width - 8
                    text: stepHeaderPart.part.stepTitle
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
        }
    }
    Component {
        id: block
        MarkdownBlockView {
            id: blockPart
            // The row this part shows (the loader is its parent).
            readonly property var host: parent
            readonly property var part: host ? host.shown : null
            blockKind: blockPart.part.blockKind
            html: blockPart.part.html
            text: blockPart.part.text
            level: blockPart.part.level
            marker: blockPart.part.marker
            depth: blockPart.part.depth
            onLinkActivated: (link) => blockPart.part.chat.openLink(link)
        }
    }
    Component {
        id: tools
        ToolGroupRow {
            id: toolsPart
            // The row this part shows (the loader is its parent).
            readonly property var host: parent
            readonly property var part: host ? host.shown : null
            single: toolsPart.part.single
            live: toolsPart.part.live
            open: toolsPart.part.open
            countText: toolsPart.part.text
            overview: toolsPart.part.overview
            symbol: toolsPart.part.toolSymbol
            verb: toolsPart.part.toolVerb
            target: toolsPart.part.toolTarget
            added: toolsPart.part.toolAdded
            deleted: toolsPart.part.toolDeleted
            failed: toolsPart.part.toolFailed
            onToggle: toolsPart.part.chat.toggleOpen(toolsPart.part.key)
        }
    }
    Component {
        id: toolRow
        Item {
            id: toolRowPart
            // The row this part shows (the loader is its parent).
            readonly property var host: parent
            readonly property var part: host ? host.shown : null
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
                symbol: toolRowPart.part.toolSymbol
                verb: toolRowPart.part.toolVerb
                target: toolRowPart.part.toolTarget
                added: toolRowPart.part.toolAdded
                deleted: toolRowPart.part.toolDeleted
                failed: toolRowPart.part.toolFailed
            }
        }
    }
    Component {
        id: summaryLine
        Item {
            id: summaryLinePart
            // The row this part shows (the loader is its parent).
            readonly property var host: parent
            readonly property var part: host ? host.shown : null
            implicitHeight: summaryText.implicitHeight
            MetaLine {
                id: summaryText
                parts: [summaryLinePart.part.text]
                size: 11
            }
        }
    }
    Component {
        id: working
        WorkingLine {
            id: workingPart
            // The row this part shows (the loader is its parent).
            readonly property var host: parent
            readonly property var part: host ? host.shown : null
            objectName: "workingLine"
            text: workingPart.part.text
        }
    }
    Component {
        id: footer
        ChatFooter {
            id: footerPart
            // The row this part shows (the loader is its parent).
            readonly property var host: parent
            readonly property var part: host ? host.shown : null
            duration: footerPart.part.duration
            chips: footerPart.part.chips
            moreFiles: footerPart.part.moreFiles
            filesText: footerPart.part.filesText
            added: footerPart.part.added
            deleted: footerPart.part.deleted
            stepLink: footerPart.part.stepLink
            stepIndex: footerPart.part.stepIndex
            onOpenStep: footerPart.part.chat.openStep(footerPart.part.stepIndex)
            onOpenFile: (path) => footerPart.part.chat.openFile(path, footerPart.part.stepIndex)
        }
    }
    Component {
        id: waiting
        WaitingNote {
            id: waitingPart
            // The row this part shows (the loader is its parent).
            readonly property var host: parent
            readonly property var part: host ? host.shown : null
            objectName: "waitingNote"
            onShowRaw: waitingPart.part.showRaw()
        }
    }
}
