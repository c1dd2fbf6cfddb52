pragma ComponentBehavior: Bound
import QtQuick
import Varnel.Design
import Varnel.Screens

// What an empty general tab shows: a dark page with a large clock and
// today's date, a glass field to search or type an address, and glass
// shortcut chips (the task copies' running sites, then reference sites).
// Every action loads an address into the tab; the browser screen then shows
// the page instead. It keeps nothing but its field's text.
Item {
    id: root

    property string tabId
    // The page clipped to rounded corners; the general browser passes false.
    property bool rounded: false

    // An address was loaded into the tab.
    signal opened()

    objectName: "browserStartPage"
    implicitWidth: 900
    implicitHeight: 600
    clip: true
    // Always dark: its texts are white whatever the app's appearance.

    readonly property StartPageModel model: StartPageModel { tabId: root.tabId }

    // Clicks never reach the page underneath (a backdrop, not a control).
    Item {
        anchors.fill: parent
        Accessible.ignored: true
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            onWheel: wheel => wheel.accepted = true
        }
    }

    Item {
        id: page
        anchors.fill: parent
        readonly property real radius: root.rounded ? 10 : 0

        // The backdrop: the wallpaper under a darkening veil, else a deep
        // blue gradient.
        Rectangle {
            objectName: "startGradient"
            anchors.fill: parent
            visible: !wallpaper.hasPicture
            radius: page.radius
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.rgba(0.13, 0.20, 0.38, 1) }
                GradientStop { position: 1; color: Qt.rgba(0.05, 0.06, 0.12, 1) }
            }
        }
        WallpaperFill {
            id: wallpaper
            objectName: "startWallpaper"
            anchors.fill: parent
            visible: hasPicture
            radius: page.radius
        }
        Rectangle {
            anchors.fill: parent
            visible: wallpaper.hasPicture
            radius: page.radius
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0.15) }
                GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.45) }
            }
        }

        Column {
            id: content
            x: 30
            width: parent.width - 60
            // A third of the free height above, two thirds below.
            y: 30 + Math.max(0, (parent.height - 60 - height) / 3)
            spacing: 22

            Column {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 6
                Text {
                    objectName: "startClock"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: root.model.timeText
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 64
                    font.weight: Font.ExtraLight
                    color: "white"
                    style: Text.Raised
                    styleColor: Qt.rgba(0, 0, 0, 0.35)
                }
                Text {
                    objectName: "startDate"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: root.model.dateText
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    font.weight: Font.Medium
                    color: "white"
                    opacity: 0.8
                }
            }

            // The search field, on clear glass.
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(480, content.width)
                height: 46
                radius: height / 2
                color: Qt.rgba(1, 1, 1, field.activeFocus ? 0.16 : 0.1)
                border.width: 1
                border.color: Qt.rgba(1, 1, 1, 0.22)
                Row {
                    anchors.fill: parent
                    anchors.leftMargin: 18
                    anchors.rightMargin: 18
                    spacing: 10
                    SymbolIcon {
                        id: glass
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "magnifyingglass"
                        size: 14
                        color: Qt.rgba(1, 1, 1, 0.75)
                    }
                    TextInput {
                        id: field
                        objectName: "startSearchField"
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - glass.width - parent.spacing
                        clip: true
                        color: "white"
                        selectionColor: Qt.rgba(1, 1, 1, 0.3)
                        selectedTextColor: "white"
                        font.family: Theme.fontFamily
                        font.pixelSize: 15
                        selectByMouse: true
                        Accessible.role: Accessible.EditableText
                        Accessible.name: "Pesquisar ou digitar endereço"
                        // The text stays after Return.
                        onAccepted: {
                            if (root.model.search(field.text))
                                root.opened()
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            visible: field.text.length === 0
                            text: "Pesquisar ou digitar endereço"
                            textFormat: Text.PlainText
                            font: field.font
                            color: Qt.rgba(1, 1, 1, 0.6)
                        }
                    }
                }
            }

            // The shortcut chips.
            Row {
                id: chips
                objectName: "startChips"
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 8
                Repeater {
                    id: chipRepeater
                    model: root.model
                    delegate: StartChip {
                        id: chip
                        onClicked: {
                            if (root.model.open(chip.chipId))
                                root.opened()
                        }
                    }
                }
            }
        }
    }
}
