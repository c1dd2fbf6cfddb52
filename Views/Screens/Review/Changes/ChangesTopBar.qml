pragma ComponentBehavior: Bound

import QtQuick
import Varnel.Design
import Varnel.Screens

// Above the diff: the step's counts, the change navigator and the layout.
// Where the three do not fit on one line (a small window), the counts take
// a line of their own above the other two.
Item {
    id: root

    required property ChangesModel changes

    // The counts and the tools side by side, with the margins and a gap.
    readonly property bool stacked: counts.implicitWidth + tools.implicitWidth + 6 + 6 + 16 > root.width

    implicitHeight: stacked ? 56 : 28

    Row {
        id: counts
        objectName: "topBarCounts"
        anchors.left: parent.left
        anchors.leftMargin: 6
        y: (28 - height) / 2
        spacing: 10

        MetaLine {
            objectName: "emptyCounts"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.changes.fileCount === 0
            parts: [root.changes.emptyCountsText]
            size: 11.5
        }
        DiffStat {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.changes.fileCount > 0 && (added > 0 || deleted > 0)
            added: root.changes.totalAdded
            deleted: root.changes.totalDeleted
            size: 12
        }
        MetaLine {
            objectName: "fileCount"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.changes.fileCount > 0
            parts: [root.changes.fileCountText]
            size: 11.5
        }
    }

    Row {
        id: tools
        anchors.right: parent.right
        anchors.rightMargin: 6
        y: (root.stacked ? 28 : 0) + (28 - height) / 2
        spacing: 10

        Row {
            id: navigator
            objectName: "navigator"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.changes.navigatorShown
            spacing: 8

            // The numbers roll as they change.
            RollingNumber {
                objectName: "positionText"
                anchors.verticalCenter: parent.verticalCenter
                text: root.changes.positionText
                font.family: Theme.monoFamily
                font.pixelSize: 12
                color: Theme.text3
            }
            NavButton {
                objectName: "previousChange"
                anchors.verticalCenter: parent.verticalCenter
                symbol: "chevron.up"
                keys: root.changes.previousKeys
                help: root.changes.previousHelp
                onClicked: root.changes.move(-1)
            }
            NavButton {
                objectName: "nextChange"
                anchors.verticalCenter: parent.verticalCenter
                symbol: "chevron.down"
                keys: root.changes.nextKeys
                help: root.changes.nextHelp
                onClicked: root.changes.move(1)
            }
        }

        GlassSegments {
            objectName: "layoutPicker"
            anchors.verticalCenter: parent.verticalCenter
            compact: true
            items: [{ value: false, title: "Unificado", symbol: "rectangle" },
                    { value: true, title: "Lado a lado", symbol: "rectangle.split.2x1" }]
            selection: root.changes.sideBySide
            onActivated: value => root.changes.sideBySide = value
        }
    }
}
