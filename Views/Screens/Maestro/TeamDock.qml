import QtQuick
import Varnel.Design
import Varnel.Screens

// The capsule floating at the bottom of the Maestro screen: how many
// subagents work, wait for the user and are ready, and the way to the
// agents and accounts screen.
Item {
    id: root

    required property MaestroScreenModel screen

    width: row.width + 18 + 8
    height: 48

    FloatShadow {
        shape: capsule
    }
    // The capsule drawn twice, as over its shadow before: the second coat
    // makes it nearly opaque where the shadow shows through the first.
    component Capsule: Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(Theme.raised.r, Theme.raised.g, Theme.raised.b, 0.92)
        border.width: 1
        border.color: Theme.hairline
    }
    Capsule {}
    Capsule {
        id: capsule
    }

    Row {
        id: row
        x: 18
        anchors.verticalCenter: parent.verticalCenter
        spacing: 14

        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 5
            Accessible.role: Accessible.StaticText
            Accessible.name: "Orquestra"
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "wand.and.stars"
                size: 12
                color: Theme.text2
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Orquestra"
                font.family: Theme.fontFamily
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: Theme.text2
            }
        }
        DockStat {
            objectName: "dockWorking"
            anchors.verticalCenter: parent.verticalCenter
            count: root.screen.working
            text: root.screen.workingText
            dotColor: Theme.blue
        }
        DockStat {
            objectName: "dockWaiting"
            anchors.verticalCenter: parent.verticalCenter
            count: root.screen.waiting
            text: root.screen.waitingText
            dotColor: Theme.amber
        }
        DockStat {
            objectName: "dockReady"
            anchors.verticalCenter: parent.verticalCenter
            count: root.screen.ready
            text: root.screen.readyText
            dotColor: Theme.green
        }
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 1
            height: 18
            color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.12)
        }
        PressButton {
            id: teamButton
            objectName: "dockTeam"
            anchors.verticalCenter: parent.verticalCenter
            height: 32
            width: teamLabel.width + 22
            Accessible.role: Accessible.Button
            Accessible.name: "Equipe"
            onClicked: root.screen.showAgents()
            background: Rectangle {
                radius: height / 2
                color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, teamButton.hovered ? 0.10 : 0.06)
            }
            Item {
                anchors.fill: parent
                Row {
                    id: teamLabel
                    anchors.centerIn: parent
                    spacing: 5
                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "person.2"
                        size: 12
                        color: Theme.text
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Equipe"
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                        font.weight: Font.Medium
                        color: Theme.text
                    }
                }
            }
        }
    }
}
