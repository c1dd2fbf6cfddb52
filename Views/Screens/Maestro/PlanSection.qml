pragma ComponentBehavior: Bound

import QtQuick
import Varnel.Design
import Varnel.Screens

// The plan the Maestro writes for its team: the current version in full,
// the earlier ones behind a toggle, and when it was last updated.
Column {
    id: root

    property string maestroId

    spacing: 12

    PlanSectionModel {
        id: plan
        taskId: root.maestroId
    }

    SectionTitle {
        width: parent.width
        title: "Plano"
        MetaLine {
            objectName: "planUpdated"
            visible: plan.hasNotes
            parts: plan.updatedParts
            size: 10.5
        }
    }

    Text {
        objectName: "planEmpty"
        visible: !plan.hasNotes
        width: parent.width
        wrapMode: Text.WordWrap
        textFormat: Text.RichText
        text: plan.emptyHtml
        font.family: Theme.fontFamily
        font.pixelSize: 12
        color: Theme.text4
    }

    // The current version. A new one cross-fades with the one before, and
    // the section takes its new height with the same ease.
    Item {
        id: currentBox
        objectName: "planCurrentBox"
        visible: plan.hasNotes
        width: parent.width
        height: current.height
        clip: fade.running
        Behavior on height {
            enabled: fade.running
            MotionAnimation { motion: Motion.gentle }
        }

        // What the current version showed, kept for its fade-out.
        property string shownId
        property string shownText
        function swap() {
            const hadOne = currentBox.shownId !== "";
            previousBlocks.text = hadOne ? currentBox.shownText : "";
            currentBox.shownId = plan.currentId;
            currentBox.shownText = plan.currentText;
            fade.restart();
        }
        Component.onCompleted: {
            shownId = plan.currentId;
            shownText = plan.currentText;
        }
        Connections {
            target: plan
            function onChanged() {
                if (plan.currentId !== currentBox.shownId && plan.currentId !== "")
                    currentBox.swap();
                else if (plan.currentId === "")
                    currentBox.shownId = "";
            }
        }

        ParallelAnimation {
            id: fade
            MotionAnimation { target: current; property: "opacity"; from: 0; to: 1; motion: Motion.gentle }
            MotionAnimation { target: previous; property: "opacity"; from: 1; to: 0; motion: Motion.gentle }
        }

        Column {
            id: previous
            objectName: "planPrevious"
            width: parent.width
            spacing: 6
            opacity: 0
            visible: fade.running
            Repeater {
                model: MarkdownBlocksModel {
                    id: previousBlocks
                    linkColor: Theme.accent.toString()
                }
                delegate: MarkdownBlockView {
                    required blockKind
                    required html
                    required text
                    required level
                    required marker
                    required depth
                    width: previous.width
                }
            }
        }

        Column {
            id: current
            objectName: "planCurrent"
            width: parent.width
            spacing: 6
            Repeater {
                model: MarkdownBlocksModel {
                    id: currentBlocks
                    text: plan.currentText
                    linkColor: Theme.accent.toString()
                }
                delegate: MarkdownBlockView {
                    required blockKind
                    required html
                    required text
                    required level
                    required marker
                    required depth
                    width: current.width
                    onLinkActivated: (link) => currentBlocks.openLink(link)
                }
            }
        }
    }

    PressButton {
        id: toggle
        objectName: "olderToggle"
        visible: plan.hasOlder
        pressScale: 1
        implicitWidth: implicitContentWidth
        implicitHeight: implicitContentHeight
        Accessible.role: Accessible.Button
        Accessible.name: plan.olderText
        onClicked: plan.toggleOlder()
        contentItem: Row {
            spacing: 5
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "chevron.right"
                size: 9
                font.weight: Font.DemiBold
                color: Theme.text3
                rotation: plan.showOlder ? 90 : 0
                Behavior on rotation { MotionAnimation { motion: Motion.snappy } }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: plan.olderText
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: Theme.text3
            }
        }
    }

    // The earlier versions, newest first, each under its date, beside a rule.
    // They fade in and out with the toggle's spring while the section
    // opens or closes round them.
    Item {
        id: olderBox
        objectName: "planOlder"
        // 0 folded .. 1 unfolded.
        property real reveal: plan.olderShown ? 1 : 0
        Behavior on reveal { MotionAnimation { motion: Motion.snappy } }
        visible: reveal > 0
        opacity: Math.min(1, Math.max(0, reveal))
        clip: reveal !== 1
        width: parent.width
        height: older.height * Math.max(0, reveal)
        Rectangle {
            width: 1
            height: parent.height
            color: Theme.hairline
        }
        Column {
            id: older
            x: 10
            width: parent.width - 10
            spacing: 12
            Repeater {
                model: plan.older
                delegate: Column {
                    id: version
                    required property string noteId
                    required property string dateText
                    required property string text
                    width: older.width
                    spacing: 6
                    MetaLine {
                        parts: [version.dateText]
                        size: 10.5
                    }
                    Column {
                        width: parent.width
                        opacity: 0.6
                        Repeater {
                            model: MarkdownBlocksModel {
                                id: versionBlocks
                                text: version.text
                                linkColor: Theme.accent.toString()
                            }
                            delegate: MarkdownBlockView {
                                required blockKind
                                required html
                                required text
                                required level
                                required marker
                                required depth
                                width: version.width
                                onLinkActivated: (link) => versionBlocks.openLink(link)
                            }
                        }
                    }
                }
            }
        }
    }
}
