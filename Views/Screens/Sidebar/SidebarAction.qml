import QtQuick
import Varnel.Design

// A full-width navigation row of the sidebar: icon, title, an optional
// trailing hint and an optional amber count; highlighted when selected or
// under the pointer. `badge` below 0 means no badge.
PressButton {
    id: root

    property string symbol
    property string title
    property string trailing
    property int badge: -1
    property bool selected: false
    readonly property bool hasBadge: badge >= 0

    // The sidebar's edges would cut a ring drawn outside the row.
    focusInset: 3

    pressScale: 0.98
    hoverEnabled: true
    width: parent ? parent.width : implicitWidth
    implicitHeight: label.implicitHeight + 14
    leftPadding: 10
    rightPadding: 10
    Accessible.name: title

    // The icon wiggles whenever the badge changes, appearing and going too.
    onBadgeChanged: wiggle.restart()

    background: Rectangle {
        radius: 10
        color: root.selected ? Theme.selected : root.hovered ? Theme.hover : "transparent"
    }

    // The label sits in the button itself: a contentItem holding ids could
    // not be deferred.
    Item {
        anchors.fill: parent
        anchors.leftMargin: root.leftPadding
        anchors.rightMargin: root.rightPadding
        Row {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            SymbolIcon {
                id: icon
                width: 18
                anchors.verticalCenter: parent.verticalCenter
                symbol: root.symbol
                size: 13
                color: root.hasBadge ? Theme.amber : Theme.text2
                SequentialAnimation {
                    id: wiggle
                    NumberAnimation { target: icon; property: "rotation"; to: -14; duration: 70 }
                    NumberAnimation { target: icon; property: "rotation"; to: 12; duration: 90 }
                    NumberAnimation { target: icon; property: "rotation"; to: -6; duration: 80 }
                    NumberAnimation { target: icon; property: "rotation"; to: 0; duration: 70 }
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: root.title
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 13
                font.weight: Font.Medium
                color: Theme.text
            }
        }
        Row {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            Text {
                objectName: "trailingText"
                visible: root.trailing.length > 0
                anchors.verticalCenter: parent.verticalCenter
                text: root.trailing
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 11
                color: Theme.text4
            }
            Rectangle {
                objectName: "badge"
                visible: root.hasBadge
                anchors.verticalCenter: parent.verticalCenter
                width: badgeText.implicitWidth + 12
                height: badgeText.implicitHeight + 2
                radius: height / 2
                color: Theme.amber
                Text {
                    id: badgeText
                    anchors.centerIn: parent
                    text: String(root.badge)
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                    font.bold: true
                    color: "black"
                }
            }
        }
    }
}
