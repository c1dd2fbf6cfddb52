pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// A profile card's avatar menu: the avatar with a chevron (an hourglass
// while a new picture is being made), opening a gallery submenu, "a new
// picture" and "back to the default".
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

    Menu {
        id: menu
        Menu {
            id: galleryMenu
            title: "Escolher da galeria"
            Instantiator {
                model: gallery
                delegate: MenuItem {
                    required property string file
                    required property string title
                    required property string picture
                    objectName: "gallery_" + file
                    text: title
                    icon.source: picture
                    icon.width: 18
                    icon.height: 18
                    Accessible.name: title
                    onTriggered: root.cards.useGallery(file, root.profileId)
                }
                onObjectAdded: (index, object) => galleryMenu.insertItem(index, object as MenuItem)
                onObjectRemoved: (index, object) => galleryMenu.removeItem(object as MenuItem)
            }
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
