import QtQuick
import QtQuick.Controls
import Varnel.Design

// One block of the agent's Markdown. The styled text comes from C++ built
// from escaped pieces only; code keeps its characters as plain text; a table
// is one rich-text table.
Item {
    id: root

    property string blockKind: "paragraph"
    property string html
    property string text
    property int level: 1
    property string marker
    property int depth: 0
    // The size and colour of body text; headings step up from the size.
    property int textSize: 13
    property color textColor: Theme.text

    signal linkActivated(string link)

    readonly property bool isCode: blockKind === "code"
    readonly property bool isRule: blockKind === "rule"
    readonly property bool isBullet: blockKind === "bullet"
    readonly property bool isQuote: blockKind === "quote"
    readonly property bool isHeading: blockKind === "heading"

    implicitHeight: isRule ? 9 : isCode ? codeBox.height : styled.y + styled.height

    // Paragraphs, headings, list items and quotes.
    Text {
        id: markerText
        visible: root.isBullet
        x: root.depth * 16
        y: styled.y
        text: root.marker
        textFormat: Text.PlainText
        font.family: root.marker === "\u2022" ? Theme.fontFamily : Theme.monoFamily
        font.pixelSize: root.textSize
        color: Theme.text4
    }
    Rectangle {
        visible: root.isQuote
        width: 2
        height: styled.height
        y: styled.y
        color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.15)
    }
    TextEdit {
        id: styled
        objectName: "markdownText"
        visible: !root.isCode && !root.isRule
        x: root.isBullet ? markerText.x + markerText.implicitWidth + 7 : root.isQuote ? 10 : 0
        y: root.isHeading ? 4 : 0
        width: root.width - x
        readOnly: true
        selectByMouse: true
        textFormat: TextEdit.RichText
        wrapMode: TextEdit.Wrap
        text: visible ? root.html : ""
        font.family: Theme.fontFamily
        font.pixelSize: !root.isHeading || root.level > 2 ? root.textSize : root.textSize + 3 - root.level
        font.weight: root.isHeading ? Font.DemiBold : Font.Normal
        color: root.isQuote ? Theme.text3 : root.textColor
        selectionColor: Theme.accent
        Accessible.role: Accessible.StaticText
        Accessible.name: root.text
        onLinkActivated: (link) => root.linkActivated(link)

        HoverHandler {
            cursorShape: styled.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.IBeamCursor
        }
    }

    // Code: one scrolling line per source line, never wrapped.
    Rectangle {
        id: codeBox
        visible: root.isCode
        width: root.width
        height: visible ? codeText.implicitHeight + 20 : 0
        radius: 8
        color: Theme.well

        Flickable {
            anchors.fill: parent
            anchors.margins: 10
            contentWidth: codeText.implicitWidth
            contentHeight: codeText.implicitHeight
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            TextEdit {
                id: codeText
                objectName: "codeText"
                readOnly: true
                selectByMouse: true
                textFormat: TextEdit.PlainText
                text: root.isCode ? root.text : ""
                font.family: Theme.monoFamily
                font.pixelSize: 12
                color: Theme.text2
                selectionColor: Theme.accent
                Accessible.role: Accessible.StaticText
                Accessible.name: root.text
            }
        }
    }

    Rectangle {
        visible: root.isRule
        y: 4
        width: root.width
        height: 1
        color: Theme.hairline
    }
}
