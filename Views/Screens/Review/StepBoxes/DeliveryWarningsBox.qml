pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The delivery guard's findings in the deliver sheets. The host passes the
// findings (QList<DeliveryWarning> from C++, in its own order) and its
// confirmation flag; a click on the confirmation asks the host to change
// the flag through `acknowledgedEdited`. The host keeps its action disabled
// while the findings block (DeliveryWarningsModel::blocks in C++, or the
// `blocks` property here) and the flag is off. No findings: nothing drawn,
// no space taken.
Rectangle {
    id: root

    property var warnings: []
    property bool acknowledged: false
    // Whether the findings hold delivery back until confirmed.
    readonly property bool blocks: box.blocks

    signal acknowledgedEdited(bool value)

    visible: box.shown
    implicitHeight: box.shown ? column.implicitHeight + 24 : 0
    radius: 10
    readonly property color tone: box.blocks ? Theme.delText : Theme.amber
    color: Qt.rgba(tone.r, tone.g, tone.b, 0.08)

    DeliveryWarningsModel {
        id: box
        warnings: root.warnings
    }

    Column {
        id: column
        x: 12
        y: 12
        width: root.width - 24
        spacing: 8

        Row {
            objectName: "warningsHeader"
            spacing: 6
            SymbolIcon {
                symbol: box.symbol
                size: 12
                color: root.tone
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                text: box.header
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: root.tone
                anchors.verticalCenter: parent.verticalCenter
            }
        }

        ListView {
            id: list
            objectName: "warningsList"
            width: column.width
            height: Math.min(110, contentHeight)
            spacing: 4
            clip: true
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds
            model: box
            ScrollBar.vertical: ScrollBar {
                policy: list.contentHeight > list.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
            }

            delegate: Row {
                id: row
                required property string title
                required property string detail
                required property string location
                objectName: "warningRow"
                width: list.width - 10
                spacing: 6

                Text {
                    id: titleText
                    text: row.title
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    font.weight: Font.Medium
                    color: Theme.text2
                }
                Text {
                    id: detailText
                    width: Math.min(implicitWidth, row.width * 0.4)
                    text: row.detail
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    color: Theme.text3
                }
                Text {
                    objectName: "warningLocation"
                    width: Math.max(0, row.width - titleText.width - detailText.width - 2 * row.spacing)
                    anchors.baseline: titleText.baseline
                    text: row.location
                    textFormat: Text.PlainText
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                    font.family: Theme.monoFamily
                    font.pixelSize: 11
                    color: Theme.text4
                }
            }
        }

        Text {
            objectName: "warningsMore"
            visible: box.moreText !== ""
            text: box.moreText
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 11
            color: Theme.text4
        }

        CheckBox {
            id: confirm
            objectName: "warningsConfirm"
            visible: box.blocks
            text: "Conferi: pode levar mesmo assim"
            font.family: Theme.fontFamily
            font.pixelSize: 12
            checked: root.acknowledged
            Accessible.name: text
            onToggled: {
                root.acknowledgedEdited(confirm.checked)
                confirm.checked = Qt.binding(() => root.acknowledged)
            }
        }
    }
}
