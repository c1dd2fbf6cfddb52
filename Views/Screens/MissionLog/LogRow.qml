pragma ComponentBehavior: Bound
import QtQuick
import Varnel.Design
import Varnel.Screens

// One row of the mission log's timeline: the time, the coloured symbol on
// the line and the sentence. A single event's sentence opens its task and
// a finished step carries its step card; a group's header folds and
// unfolds its events, which follow as child rows.
Item {
    id: root

    required property int index
    required property string entryId
    required property string rowKind // "single", "group" or "child"
    required property bool first
    required property bool last
    required property bool lineThrough
    required property bool expanded
    required property string time
    required property string symbol
    required property string eventKind
    required property string subject
    required property string rest
    required property string targetId
    required property string tooltip
    required property bool hasStep
    required property string stepTaskId
    required property int stepIndex
    required property string stepSummary
    required property int stepAdded
    required property int stepDeleted
    required property bool stepLive
    required property string stepTooltip
    required property string groupLabel
    required property int groupAdded
    required property int groupDeleted
    required property string accessibleName
    required property string accessibleValue

    readonly property bool child: rowKind === "child"

    signal openTask(string taskId)
    signal openStep(string taskId, int index)
    signal toggle(string entryId)

    width: parent ? parent.width : 300
    height: (child ? 6 : 12) + content.height

    function kindColor(kind: string): color {
        switch (kind) {
        case "finished": case "allowed": case "delivered": return Theme.green;
        case "question": return Theme.blue;
        case "permission": case "escalated": case "waiting": return Theme.amber;
        case "denied": return Theme.red;
        default: return Theme.text3;
        }
    }
    // The subject at medium weight in the main text colour, then the rest
    // (both arrive escaped).
    function phrase(subjectHtml: string, restHtml: string): string {
        const rest = "<span style=\"color:" + Theme.text3 + "\">" + restHtml + "</span>";
        if (subjectHtml === "")
            return rest;
        return "<span style=\"color:" + Theme.text + "; font-weight:500\">" + subjectHtml + "</span> " + rest;
    }

    // The timeline through the dot's centre.
    Rectangle {
        x: 51.5
        y: 0
        width: 1
        height: 14
        color: !root.child && !root.first || root.child && root.lineThrough ? Theme.hairline : "transparent"
    }
    Rectangle {
        x: 51.5
        y: 14
        width: 1
        height: root.height - 14
        color: !root.child && !root.last || root.child && root.lineThrough ? Theme.hairline : "transparent"
    }

    Text {
        visible: !root.child
        x: 0
        y: 6 + 2
        width: 36
        text: root.time
        textFormat: Text.PlainText
        font.family: Theme.monoFamily
        font.pixelSize: 10
        color: Theme.text4
    }
    Rectangle {
        visible: !root.child
        x: 44
        y: 6
        width: 16
        height: 16
        radius: 8
        color: Theme.raised
        border.width: 1
        border.color: Theme.hairline
        SymbolIcon {
            anchors.centerIn: parent
            symbol: root.symbol
            size: 8.5
            font.weight: Font.Bold
            color: root.kindColor(root.eventKind)
        }
    }

    Column {
        id: content
        x: 68
        y: 6
        width: root.width - 68
        spacing: root.child ? 4 : 6
        Accessible.role: Accessible.Grouping
        Accessible.name: root.accessibleName

        // A single event: the sentence, opening its task.
        MouseArea {
            id: line
            objectName: "logLine"
            visible: root.rowKind === "single"
            width: parent.width
            height: visible ? Math.min(lineText.implicitHeight, threeLines.height * 3 + 2) : 0
            clip: true
            hoverEnabled: true
            cursorShape: root.targetId !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
            Accessible.role: Accessible.Button
            Accessible.name: lineText.plain
            Accessible.onPressAction: if (root.targetId !== "") root.openTask(root.targetId)
            onClicked: if (root.targetId !== "") root.openTask(root.targetId)
            FontMetrics {
                id: threeLines
                font: lineText.font
            }
            Text {
                id: lineText
                readonly property string plain: (root.subject !== "" ? root.subject + " " : "") + root.rest
                width: parent.width
                text: root.phrase(root.subject.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;"),
                                  root.rest.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;"))
                // Rich text, for the subject's weight; at most three lines
                // show (the line clips).
                textFormat: Text.RichText
                wrapMode: Text.Wrap
                font.family: Theme.fontFamily
                font.pixelSize: 12
                opacity: root.targetId !== "" ? 1 : 0.6
            }
            PlainToolTip {
                visible: line.containsMouse
                text: root.tooltip
            }
        }

        // A group: its header folds and unfolds the events.
        MouseArea {
            id: header
            objectName: "logGroup"
            visible: root.rowKind === "group"
            width: parent.width
            height: visible ? Math.max(groupLabel.height, 14) : 0
            cursorShape: Qt.PointingHandCursor
            Accessible.role: Accessible.Button
            Accessible.name: root.accessibleName
            Accessible.description: root.accessibleValue
            Accessible.onPressAction: root.toggle(root.entryId)
            onClicked: root.toggle(root.entryId)
            Row {
                id: headerRow
                spacing: 6
                width: parent.width - 20
                Text {
                    id: headerText
                    visible: root.subject !== ""
                    width: Math.min(implicitWidth, headerRow.width - groupLabel.implicitWidth - groupStat.width - 12)
                    text: root.subject
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    font.weight: Font.Medium
                    color: Theme.text
                }
                Text {
                    id: groupLabel
                    text: root.groupLabel
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    color: Theme.text3
                }
                DiffStat {
                    id: groupStat
                    anchors.verticalCenter: groupLabel.verticalCenter
                    added: root.groupAdded
                    deleted: root.groupDeleted
                    size: 10.5
                }
            }
            SymbolIcon {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                symbol: "chevron.right"
                size: 9
                font.weight: Font.DemiBold
                color: Theme.text4
                rotation: root.expanded ? 90 : 0
                Behavior on rotation { MotionAnimation { motion: Motion.snappy } }
            }
        }

        // An event of an unfolded group: its time and what it did.
        Row {
            visible: root.child
            spacing: 6
            width: parent.width
            Text {
                id: childTime
                text: root.time
                textFormat: Text.PlainText
                font.family: Theme.monoFamily
                font.pixelSize: 10
                color: Theme.text4
            }
            Text {
                width: parent.width - childTime.width - 6
                text: root.rest
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: Theme.text3
            }
        }

        StepCard {
            objectName: "stepCard"
            visible: root.hasStep
            width: parent.width
            summary: root.stepSummary
            added: root.stepAdded
            deleted: root.stepDeleted
            index: root.stepIndex
            live: root.stepLive
            tooltip: root.stepTooltip
            onOpen: root.openStep(root.stepTaskId, root.stepIndex)
        }
    }
}
