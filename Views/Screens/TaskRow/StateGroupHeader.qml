import QtQuick
import QtQuick.Controls
import Varnel.Design

// The header of one state group: a chevron that turns down while the group
// is unfolded, the state's dot, its title and the number of its tasks. A
// click folds or unfolds the group.
AbstractButton {
    id: root

    property string status: "idle"
    property string title: ""
    property int count: 0
    property bool folded: false
    property string accessibleName: ""

    hoverEnabled: true
    leftPadding: 10
    rightPadding: 10
    topPadding: 6
    bottomPadding: 6
    implicitWidth: 240
    implicitHeight: Math.max(titleText.implicitHeight, 16) + topPadding + bottomPadding
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName

    background: Item {}

    // A plain child rather than the contentItem, so its parts can be named.
    contentItem: Item {}

    Item {
        x: root.leftPadding
        y: root.topPadding
        width: root.availableWidth
        height: root.availableHeight

        Row {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            spacing: 7

            SymbolIcon {
                objectName: "groupChevron"
                symbol: "chevron.right"
                size: 9
                font.weight: Font.Bold
                color: Theme.text4
                width: 10
                anchors.verticalCenter: parent.verticalCenter
                rotation: root.folded ? 0 : 90
                // The fold keeps its own spring, reduce motion or not.
                Behavior on rotation {
                    MotionAnimation { motion: Motion.spring(0.2, 0.85); honourReduceMotion: false }
                }
            }
            Item {
                width: 14
                height: 14
                anchors.verticalCenter: parent.verticalCenter
                StatusDot {
                    anchors.centerIn: parent
                    status: root.status
                    size: 7
                }
            }
            Text {
                id: titleText
                objectName: "groupTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: root.title
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: root.status === "waiting" ? Theme.amber : Theme.text2
            }
        }

        Text {
            id: countText
            objectName: "groupCount"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: root.count
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 11
            color: Theme.text4
            transform: Translate { id: roll }

            // A changed count rolls in: from below when it rose, from above
            // when it fell.
            property int lastCount: root.count
            onTextChanged: {
                if (!Motion.reduceMotion && root.count !== lastCount) {
                    rollIn.from = root.count > lastCount ? 6 : -6
                    rollIn.restart()
                }
                lastCount = root.count
            }
            MotionAnimation {
                id: rollIn
                target: roll
                property: "y"
                to: 0
                motion: Motion.snappy
            }
        }
    }

    FocusRing {
        objectName: "focusRing"
        anchors.fill: parent
        shapeRadius: (root.background as Rectangle)?.radius ?? 0
        visible: root.visualFocus
    }
}
