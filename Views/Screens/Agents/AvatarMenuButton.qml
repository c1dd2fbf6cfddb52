pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// A profile card's avatar menu: the avatar with a chevron (an hourglass
// while a new picture is being made), opening the gallery of pictures, "a
// new picture" and "back to the default".
PressButton {
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    id: root

    required property AgentCardsModel cards
    property string profileId
    property string agent
    property string avatar
    property bool generating: false
    // The button's name, the card's agent's own (AgentCardsModel).
    property string label
    property bool cardHovered: false

    objectName: "avatarMenu"
    hoverEnabled: true
    leftPadding: 6
    rightPadding: 6
    topPadding: 3
    bottomPadding: 3
    Accessible.name: label
    contentItem: Row {
        spacing: 6
        ProfileAvatar {
            anchors.verticalCenter: parent.verticalCenter
            size: 22
            source: root.avatar
            agent: root.agent
            generating: root.generating
        }
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            symbol: root.generating ? "hourglass" : "chevron.down"
            size: 8.5
            font.weight: Font.DemiBold
            color: Theme.text4
        }
    }
    background: Rectangle {
        radius: height / 2
        color: root.cardHovered ? Theme.hover : "transparent"
    }
    onClicked: menu.popup(root, 0, root.height)
    PlainToolTip { visible: root.hovered && !menu.visible; text: root.Accessible.name }

    AvatarGalleryModel { id: gallery }

    AvatarGalleryPopup {
        id: galleryPopup
        parent: root
        y: root.height + 4
        // Kept inside the window, whatever card it opens from.
        margins: 8
        gallery: gallery
        onChosen: file => root.cards.useGallery(file, root.profileId)
    }

    Menu {
        id: menu
        MenuItem {
            objectName: "avatarGalleryOpen"
            text: "Escolher da galeria…"
            Accessible.name: text
            onTriggered: galleryPopup.open()
        }
        MenuItem {
            objectName: "avatarGenerate"
            text: "Gerar avatar novo com GPT"
            Accessible.name: text
            onTriggered: root.cards.generateAvatar(root.profileId)
        }
        MenuItem {
            objectName: "avatarReset"
            text: "Voltar pro avatar padrão"
            Accessible.name: text
            onTriggered: root.cards.resetAvatar(root.profileId)
        }
    }
}
