pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Varnel.Design

// One row of a costs table: the agent's mark and the name (with its detail
// under it), then tokens, cache and the amount, whose tooltip says when
// unpriced tokens are left out.
Item {
    id: root

    required property string name
    required property string detail
    required property string agent
    required property string tokens
    required property string cache
    required property string cost
    required property string hint

    implicitHeight: detail.length > 0 ? 36 : 26
    Accessible.role: Accessible.Row
    Accessible.name: root.name + ", tokens " + root.tokens + ", cache " + root.cache + ", " + root.cost

    Row {
        x: 10
        width: parent.width - 20
        height: parent.height
        spacing: 8

        Row {
            width: parent.width - 70 - 70 - 76 - 24
            height: parent.height
            spacing: 6
            BrandLogo {
                visible: root.agent.length > 0
                anchors.verticalCenter: parent.verticalCenter
                agent: root.agent.length > 0 ? root.agent : "shell"
                size: 11
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - (root.agent.length > 0 ? 17 : 0)
                Text {
                    width: parent.width
                    text: root.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    font.weight: Font.Medium
                    color: Theme.text2
                }
                Text {
                    visible: root.detail.length > 0
                    width: parent.width
                    text: root.detail
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.family: Theme.fontFamily
                    font.pixelSize: 10
                    color: Theme.text4
                }
            }
        }
        Repeater {
            model: [[root.tokens, 70], [root.cache, 70]]
            delegate: Text {
                required property var modelData
                width: modelData[1]
                height: root.height
                text: modelData[0]
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignRight
                verticalAlignment: Text.AlignVCenter
                font.family: Theme.fontFamily
                font.pixelSize: 11
                color: Theme.text3
            }
        }
        // The amount, with its hint when unpriced tokens are left out.
        Text {
            width: 76
            height: root.height
            text: root.cost
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignRight
            verticalAlignment: Text.AlignVCenter
            font.family: Theme.fontFamily
            font.pixelSize: 11
            color: Theme.text3
            HoverHandler { id: hover }
            ToolTip.visible: hover.hovered && root.hint.length > 0
            ToolTip.text: root.hint
        }
    }
}
