import QtQuick
import Varnel.Design
import Varnel.Screens

// One agent profile on the agents screen: who it is (kind, name, the
// Maestro's badge, "desativado", account · plan · version), its plan's use,
// three facts (command, busy tasks of its limit, autonomy), what it is good
// at, and its actions: edit, make it the Maestro, the avatar menu. A
// disabled profile's contents are faded; the card still works.
Rectangle {
    id: root

    required property AgentCardsModel cards
    required property string profileId
    required property string name
    required property string subtitle
    required property string kind
    required property bool isMaestro
    required property bool profileEnabled
    required property string command
    required property string busyText
    required property bool busy
    required property string autonomyText
    required property string autonomySymbol
    required property string strengths
    required property string folderTip
    required property bool offersMaestro
    required property string usageMessage
    required property bool generating
    required property string avatar
    required property string avatarLabel
    required property bool hasShortPace
    required property usagePace shortPace
    required property bool hasWeekPace
    required property usagePace weekPace
    signal edit()

    objectName: "profileCard_" + name
    implicitHeight: stack.implicitHeight
    radius: 16
    color: Theme.raised
    border.width: 1
    border.color: isMaestro ? Qt.rgba(Theme.coral.r, Theme.coral.g, Theme.coral.b, 0.45) : Theme.hairline

    HoverHandler { id: hover }

    Column {
        id: stack
        width: root.width
        opacity: root.profileEnabled ? 1 : 0.6

        Row {
            padding: 16
            spacing: 12
            width: root.width
            AgentChip { agent: root.kind; size: 40; anchors.verticalCenter: parent.verticalCenter }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: root.width - 32 - 40 - 12 - 4
                spacing: 3
                Row {
                    spacing: 8
                    Text {
                        objectName: "cardName"
                        text: root.name
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.family: Theme.fontFamily
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                        color: Theme.text
                    }
                    Rectangle {
                        objectName: "maestroBadge"
                        visible: root.isMaestro
                        anchors.verticalCenter: parent.verticalCenter
                        width: badge.implicitWidth + 14
                        height: badge.implicitHeight + 4
                        radius: height / 2
                        color: Qt.rgba(Theme.coral.r, Theme.coral.g, Theme.coral.b, 0.14)
                        Row {
                            id: badge
                            anchors.centerIn: parent
                            spacing: 4
                            SymbolIcon { symbol: "wand.and.stars"; size: 9.5; color: Theme.coral; anchors.verticalCenter: parent.verticalCenter }
                            Text { text: "Maestro"; font.family: Theme.fontFamily; font.pixelSize: 11; font.weight: Font.DemiBold; color: Theme.coral }
                        }
                    }
                    Text {
                        objectName: "cardDisabled"
                        visible: !root.profileEnabled
                        anchors.verticalCenter: parent.verticalCenter
                        text: "desativado"
                        font.family: Theme.fontFamily
                        font.pixelSize: 11
                        color: Theme.text4
                    }
                }
                Text {
                    objectName: "cardSubtitle"
                    width: parent.width
                    text: root.subtitle
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    textFormat: Text.PlainText
                    elide: Text.ElideMiddle
                    font.family: Theme.fontFamily
                    font.pointSize: 11.5 * 0.75
                    color: Theme.text4
                }
            }
        }
        Rectangle { width: root.width; height: 1; color: Theme.hairline }

        // The plan's windows; until one is known, what will show them.
        Column {
            objectName: "cardWindows"
            visible: root.hasShortPace || root.hasWeekPace
            padding: 16
            topPadding: 14
            bottomPadding: 14
            spacing: 12
            width: root.width
            UsageWindowBlock {
                objectName: "cardShortWindow"
                visible: root.hasShortPace
                width: root.width - 32
                title: "5 horas"
                pace: root.shortPace
            }
            UsageWindowBlock {
                objectName: "cardWeekWindow"
                visible: root.hasWeekPace
                width: root.width - 32
                title: "Semana"
                pace: root.weekPace
            }
        }
        Row {
            objectName: "cardUsage"
            visible: !root.hasShortPace && !root.hasWeekPace
            leftPadding: 16
            rightPadding: 16
            topPadding: 14
            bottomPadding: 14
            spacing: 8
            SymbolIcon { symbol: "gauge.with.dots.needle.33percent"; size: 12; color: Theme.text4; anchors.verticalCenter: parent.verticalCenter }
            Text {
                width: root.width - 32 - 20
                text: root.usageMessage
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.fontFamily
                font.pointSize: 11.5 * 0.75
                color: Theme.text4
            }
        }
        Rectangle { width: root.width; height: 1; color: Theme.hairline }

        Column {
            padding: 16
            spacing: 10
            width: root.width
            Row {
                id: chips
                spacing: 6
                HoverHandler { id: chipsHover }
                PlainToolTip { visible: chipsHover.hovered && root.folderTip.length > 0; text: root.folderTip }
                CardChip { objectName: "chipCommand"; symbol: "terminal"; text: root.command; mono: true }
                CardChip { objectName: "chipBusy"; symbol: "square.stack.3d.up"; text: root.busyText; tint: root.busy ? Theme.blue : Theme.text3 }
                CardChip { objectName: "chipAutonomy"; symbol: root.autonomySymbol; text: root.autonomyText }
            }
            Row {
                visible: root.strengths.length > 0
                spacing: 6
                Text { text: "Bom em"; font.family: Theme.fontFamily; font.pointSize: 11.5 * 0.75; font.weight: Font.Medium; color: Theme.text4 }
                Text {
                    objectName: "cardStrengths"
                    width: root.width - 32 - 60
                    text: root.strengths
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    color: Theme.text2
                }
            }
            Item {
                width: root.width - 32
                height: actions.height
                Row {
                    id: actions
                    spacing: 8
                    anchors.verticalCenter: parent.verticalCenter
                    CapsuleButton { objectName: "cardEdit"; text: "Editar"; kind: "secondary"; onClicked: root.edit() }
                    CapsuleButton {
                        objectName: "cardMakeMaestro"
                        visible: root.offersMaestro
                        text: "Tornar maestro"
                        kind: "quiet"
                        onClicked: root.cards.makeMaestro(root.profileId)
                    }
                }
                AvatarMenuButton {
                    label: root.avatarLabel
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    cards: root.cards
                    profileId: root.profileId
                    agent: root.kind
                    avatar: root.avatar
                    generating: root.generating
                    cardHovered: hover.hovered
                }
            }
        }
    }
}
