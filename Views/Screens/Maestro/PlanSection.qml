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

    // The current version; a new one fades in over the one before.
    Column {
        id: current
        objectName: "planCurrent"
        visible: plan.hasNotes
        width: parent.width
        spacing: 6
        property string noteId: plan.currentId
        onNoteIdChanged: { current.opacity = 0; fadeIn.restart() }
        MotionAnimation {
            id: fadeIn
            target: current
            property: "opacity"
            to: 1
            motion: Motion.gentle
        }
        Repeater {
            model: PlanBlocksModel {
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
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: Theme.text3
            }
        }
    }

    // The earlier versions, newest first, each under its date, beside a rule.
    Item {
        objectName: "planOlder"
        visible: plan.olderShown
        width: parent.width
        height: older.height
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
                            model: PlanBlocksModel {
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
