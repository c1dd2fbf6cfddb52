pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The avatar gallery: its pictures in a grid, each with its name under it.
// Choosing one closes the gallery and emits `chosen` with its file name;
// an entry whose picture cannot be found shows its name alone.
Popup {
    id: root

    required property AvatarGalleryModel gallery
    signal chosen(string file)

    objectName: "avatarGallery"
    padding: 12
    focus: true
    modal: false
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        color: Theme.panel
        radius: 12
        border.color: Theme.hairline
    }

    Column {
        spacing: 10
        Text {
            text: "Escolher da galeria"
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: Theme.text2
        }
        Grid {
            columns: 3
            spacing: 6
            Repeater {
                model: root.gallery
                delegate: PressButton {
                    id: tile

                    required property string file
                    required property string title
                    required property string picture

                    objectName: "gallery_" + file
                    width: 84
                    height: 92
                    hoverEnabled: true
                    Accessible.role: Accessible.Button
                    Accessible.name: title
                    onClicked: {
                        root.close()
                        root.chosen(tile.file)
                    }
                    background: Rectangle {
                        radius: 10
                        color: tile.hovered || tile.visualFocus ? Theme.hover : "transparent"
                        FocusRing {
                            anchors.fill: parent
                            shapeRadius: 10
                            visible: tile.visualFocus
                        }
                    }
                    Column {
                        spacing: 6
                        topPadding: 6
                        Image {
                            objectName: "galleryPicture_" + tile.file
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 56
                            height: 56
                            visible: tile.picture !== ""
                            source: tile.picture
                            sourceSize.width: 112
                            sourceSize.height: 112
                            fillMode: Image.PreserveAspectFit
                            asynchronous: true
                            smooth: true
                            mipmap: true
                        }
                        Item {
                            visible: tile.picture === ""
                            width: 56
                            height: 56
                            anchors.horizontalCenter: parent.horizontalCenter
                        }
                        Text {
                            width: tile.width
                            horizontalAlignment: Text.AlignHCenter
                            text: tile.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.family: Theme.fontFamily
                            font.pixelSize: 11
                            color: Theme.text
                        }
                    }
                }
            }
        }
    }
}
