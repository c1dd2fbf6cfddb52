import QtQuick
import Varnel.Design
import Varnel.Screens

// The live status capsule at the top centre of the main panel. It follows
// one task or the first pending decision and shows it in one of seven modes
// (see IslandModel); its natural size is the current content's, zero by
// zero while hidden. It draws no background of its own: the panel cuts its
// outline around it. A click opens its task, files dropped on it go to the
// selected task's terminal or to the home composer, and the pointer over it
// turns it into the detailed card.
Item {
    id: root
    objectName: "island"

    readonly property IslandModel model: island
    readonly property string mode: island.mode
    // Where the avatar and name were shown last, for the next content.
    readonly property IslandGlide glide: glideMemory

    readonly property size contentSize: {
        switch (island.mode) {
        case "hidden": return Qt.size(0, 0);
        case "empty": return Qt.size(emptyRow.implicitWidth + 44, 44);
        case "compact": return Qt.size(compact.implicitWidth, 46);
        case "working": return Qt.size(working.implicitWidth, 46);
        case "dropping": return Qt.size(340, 64);
        default: return Qt.size(expanded.implicitWidth, expanded.implicitHeight);
        }
    }
    // The size glides from one content's to the next; hiding is immediate
    // (the hidden island has no exit of its own).
    property real glidingWidth: contentSize.width
    property real glidingHeight: contentSize.height
    Behavior on glidingWidth { MotionAnimation { motion: Motion.island } }
    Behavior on glidingHeight { MotionAnimation { motion: Motion.island } }
    implicitWidth: island.mode === "hidden" ? 0 : glidingWidth
    implicitHeight: island.mode === "hidden" ? 0 : glidingHeight

    Accessible.role: Accessible.Grouping
    Accessible.name: island.spoken

    IslandModel { id: island }
    IslandGlide { id: glideMemory }

    Component.onCompleted: island.cameOnScreen()

    Component {
        id: card
        IslandExpanded {}
    }

    // The capsule itself, at its natural size at the top centre: only it
    // takes the pointer, clicks and drops.
    Item {
        id: frame
        objectName: "islandFrame"
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        width: root.implicitWidth
        height: root.implicitHeight
        Accessible.role: Accessible.Grouping
        Accessible.name: root.Accessible.name

        // A click anywhere the contents do not take themselves.
        MouseArea {
            id: clickArea
            objectName: "islandClick"
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton
            cursorShape: island.taskId !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
            onClicked: island.click()
            Accessible.role: Accessible.Button
            Accessible.name: root.Accessible.name
            Accessible.onPressAction: island.click()
        }
        HoverHandler {
            id: hover
            onHoveredChanged: island.hovering = hover.hovered
        }
        DropArea {
            id: dropArea
            objectName: "islandDrop"
            anchors.fill: parent
            keys: ["text/uri-list"]
            onEntered: drag => {
                island.dropping = drag.hasUrls && island.offersFiles(drag.urls);
                if (!island.dropping)
                    drag.accepted = false;
            }
            onExited: island.dropping = false
            onDropped: drop => {
                island.dropping = false;
                if (island.drop(drop.urls))
                    drop.acceptProposedAction();
                else
                    drop.accepted = false;
            }
        }

        ModeLayer {
            objectName: "emptyContent"
            shown: island.mode === "empty"
            Item {
                width: emptyRow.implicitWidth + 44
                height: 44
                Row {
                    id: emptyRow
                    anchors.centerIn: parent
                    spacing: 9
                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "wand.and.stars"
                        size: 11
                        font.weight: Font.DemiBold
                        color: Theme.coral
                    }
                    Ticker {
                        objectName: "emptyLine"
                        anchors.verticalCenter: parent.verticalCenter
                        width: implicitWidth
                        text: island.emptyLine
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                        font.weight: Font.Medium
                        color: Theme.text2
                    }
                }
            }
        }
        ModeLayer {
            objectName: "compactContent"
            shown: island.mode === "compact"
            CompactContent {
                id: compact
                model: island
                glide: island.mode === "compact" ? glideMemory : null
            }
        }
        ModeLayer {
            objectName: "workingContent"
            shown: island.mode === "working"
            WorkingContent {
                id: working
                model: island
                glide: island.mode === "working" ? glideMemory : null
            }
        }
        ModeLayer {
            id: expandedLayer
            objectName: "expandedContent"
            shown: island.mode === "expanded" || island.mode === "decision"
            arrival: true
            // There only while it shows or fades out: a card no one sees is
            // not rebuilt on every change of the selection. While it is
            // there it follows the island's task and decision itself (a new
            // one arrives anew in the same card): building the card costs
            // far more than a frame, and a burst of questions would
            // otherwise rebuild it for each.
            Loader {
                id: expanded
                readonly property bool wanted: expandedLayer.shown || expandedLayer.visible
                active: wanted
                sourceComponent: card
            }
            Binding {
                target: expanded.item
                property: "taskId"
                value: island.taskId
                when: expanded.item !== null
            }
        }
        ModeLayer {
            objectName: "dropContent"
            shown: island.mode === "dropping"
            arrival: true
            DropContent {
                model: island
            }
        }
    }
}
