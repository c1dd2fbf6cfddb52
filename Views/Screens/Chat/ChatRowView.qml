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

    implicitHeight: gap + (body.item ? body.item.implicitHeight : 0)

    Loader {
        id: body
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
            implicitHeight: noticeLine.implicitHeight
            MetaLine {
                id: noticeLine
                anchors.horizontalCenter: parent.horizontalCenter
                parts: [row.text]
                size: 10.5
            }
        }
    }
    Component {
        id: prompt
        PromptBubble {
            text: row.text
            longPrompt: row.longPrompt
            expanded: row.expanded
            onToggle: row.chat.toggleExpanded(row.turn)
        }
    }
    Component {
        id: stepHeader
        AbstractButton {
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
                    text: "Passo " + row.stepIndex
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    color: Theme.text3
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    width: headerRow.width - stepLabel.width - 8
                    text: row.stepTitle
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
            blockKind: row.blockKind
            html: row.html
            text: row.text
            level: row.level
            marker: row.marker
            depth: row.depth
            onLinkActivated: (link) => row.chat.openLink(link)
        }
    }
    Component {
        id: tools
        ToolGroupRow {
            single: row.single
            live: row.live
            open: row.open
            countText: row.text
            overview: row.overview
            symbol: row.toolSymbol
            verb: row.toolVerb
            target: row.toolTarget
            added: row.toolAdded
            deleted: row.toolDeleted
            failed: row.toolFailed
            onToggle: row.chat.toggleOpen(row.key)
        }
    }
    Component {
        id: toolRow
        Item {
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
                symbol: row.toolSymbol
                verb: row.toolVerb
                target: row.toolTarget
                added: row.toolAdded
                deleted: row.toolDeleted
                failed: row.toolFailed
            }
        }
    }
    Component {
        id: summaryLine
        Item {
            implicitHeight: summaryText.implicitHeight
            MetaLine {
                id: summaryText
                parts: [row.text]
                size: 11
            }
        }
    }
    Component {
        id: working
        WorkingLine {
            objectName: "workingLine"
            text: row.text
        }
    }
    Component {
        id: footer
        ChatFooter {
            duration: row.duration
            chips: row.chips
            moreFiles: row.moreFiles
            filesText: row.filesText
            added: row.added
            deleted: row.deleted
            stepLink: row.stepLink
            stepIndex: row.stepIndex
            onOpenStep: row.chat.openStep(row.stepIndex)
            onOpenFile: (path) => row.chat.openFile(path, row.stepIndex)
        }
    }
    Component {
        id: waiting
        WaitingNote {
            objectName: "waitingNote"
            onShowRaw: row.showRaw()
        }
    }
}
