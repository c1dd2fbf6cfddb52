pragma ComponentBehavior: Bound

import QtQuick
import Varnel.Design
import Varnel.Screens

// A whole Markdown text of an agent, drawn block by block as the chat draws
// its replies. Links open only on a click and only for web addresses;
// nothing is ever fetched.
Column {
    id: root

    property string text
    // The colour the tables' borders are blended over.
    property color background: Theme.panel
    property int textSize: 13
    property color textColor: Theme.text

    spacing: 6
    Accessible.role: Accessible.StaticText
    Accessible.name: root.text

    Repeater {
        model: MarkdownBlocksModel {
            id: blocks
            text: root.text
            linkColor: Theme.accent.toString()
            lineColor: Qt.tint(root.background, Theme.hairline).toString()
        }
        delegate: MarkdownBlockView {
            required blockKind
            required html
            required text
            required level
            required marker
            required depth
            width: root.width
            textSize: root.textSize
            textColor: root.textColor
            onLinkActivated: (link) => blocks.openLink(link)
        }
    }
}
