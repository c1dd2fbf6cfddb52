pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The card of one file's diff: its path and counts over the scrolling diff;
// a spinner while nothing can be shown yet; the note that nothing changed.
Rectangle {
    id: root

    required property ChangesModel changes
    readonly property DiffCardModel card: changes.card

    radius: 14
    color: Theme.raised
    clip: true

    Item {
        id: diff
        anchors.fill: parent
        visible: root.card.content === "diff"

        Item {
            id: header
            width: parent.width
            height: 36

            Text {
                id: pathText
                objectName: "diffPath"
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, Math.max(0, parent.width - 200))
                text: root.card.path
                textFormat: Text.PlainText
                font.family: Theme.monoFamily
                font.pixelSize: 11
                color: Theme.text3
                elide: Text.ElideMiddle
                maximumLineCount: 1
            }
            DiffStat {
                anchors.left: pathText.right
                anchors.leftMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                added: root.card.added
                deleted: root.card.deleted
                size: 11
            }
            BusyIndicator {
                objectName: "wholeFileSpinner"
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                width: 16
                height: 16
                visible: !root.card.docReady
                running: visible
                Accessible.name: "Carregando o arquivo inteiro"
            }
        }
        Rectangle {
            id: separator
            anchors.top: header.bottom
            width: parent.width
            height: 1
            color: Theme.hairline
        }
        DiffBody {
            anchors.top: separator.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            changes: root.changes
        }
    }

    BusyIndicator {
        objectName: "cardSpinner"
        anchors.centerIn: parent
        visible: root.card.content === "spinner"
        running: visible
        Accessible.name: "Carregando"
    }

    NoChangesNote {
        anchors.fill: parent
        visible: root.card.content === "empty"
        changes: root.changes
    }

    // The outline lies over the content.
    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: "transparent"
        border.width: 1
        border.color: Theme.hairline
    }
}
