import QtQuick
import QtQuick.Controls
import Varnel.Design

// A run of tool uses in a reply: one finished tool is its bare row; more
// (or a live one) a header that opens the list, with the count, a chevron
// and, while closed, the overview or the latest tool of a live group.
Item {
    id: root

    property bool single: false
    property bool live: false
    property bool open: false
    property string countText
    property string overview
    property string symbol
    property string verb
    property string target
    property int added: 0
    property int deleted: 0
    property string outcome

    signal toggle()

    implicitHeight: single ? bare.implicitHeight : header.implicitHeight

    ToolRow {
        id: bare
        visible: root.single
        width: root.width
        symbol: root.symbol
        verb: root.verb
        target: root.target
        added: root.added
        deleted: root.deleted
        outcome: root.outcome
    }

    AbstractButton {
        id: header
        objectName: "toolGroupHeader"
        visible: !root.single
        width: root.width
        implicitHeight: headerRow.implicitHeight + 4
        Accessible.role: Accessible.Button
        Accessible.name: root.countText + (root.open ? ", aberto" : ", fechado")
        onClicked: root.toggle()
        background: Item {}
        contentItem: Item {}

        Row {
            id: headerRow
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            spacing: 8

            BusyIndicator {
                visible: root.live
                anchors.verticalCenter: parent.verticalCenter
                width: 14
                height: 14
                running: visible
                Accessible.name: "Trabalhando"
            }
            Text {
                id: count
                anchors.verticalCenter: parent.verticalCenter
                text: root.countText
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 12
                font.weight: Font.Medium
                color: Theme.text3
            }
            SymbolIcon {
                id: chevron
                anchors.verticalCenter: parent.verticalCenter
                symbol: "chevron.right"
                size: 9
                font.weight: Font.DemiBold
                color: Theme.text4
                rotation: root.open ? 90 : 0
                Behavior on rotation { MotionAnimation { motion: Motion.snappy } }
            }
            ToolLine {
                visible: !root.open && root.live
                anchors.verticalCenter: parent.verticalCenter
                width: headerRow.width - count.width - chevron.width - 40
                verb: root.verb
                target: root.target
                added: root.added
                deleted: root.deleted
                outcome: root.outcome
            }
            MetaLine {
                visible: !root.open && !root.live
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, headerRow.width - count.width - chevron.width - 20)
                parts: [root.overview]
                size: 11
            }
        }

        FocusRing {
            objectName: "focusRing"
            anchors.fill: parent
            shapeRadius: (header.background as Rectangle)?.radius ?? 0
            visible: header.visualFocus
        }
    }
}
