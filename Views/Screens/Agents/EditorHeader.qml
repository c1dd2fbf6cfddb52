pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The editor's head: the draft's avatar with its "new picture" button, the
// name field and the kind menu.
Row {
    id: root

    required property ProfileEditorModel editor
    property string avatar
    readonly property alias nameField: name

    spacing: 16
    leftPadding: 24
    rightPadding: 24
    topPadding: 24
    bottomPadding: 20

    Item {
        width: 64
        height: 64
        anchors.verticalCenter: parent.verticalCenter
        ProfileAvatar {
            size: 64
            source: root.avatar
            agent: root.editor.kind
            generating: root.editor.generating
        }
        PressButton {
            implicitWidth: implicitContentWidth + leftPadding + rightPadding
            implicitHeight: implicitContentHeight + topPadding + bottomPadding
            id: generate
            objectName: "editorGenerateAvatar"
            x: 64 - width / 2 - 7 + 4
            y: 64 - height / 2 - 7 + 4
            width: 22
            height: 22
            enabled: !root.editor.generating
            hoverEnabled: true
            Accessible.name: "Gerar um personagem novo com o GPT"
            contentItem: SymbolIcon {
                symbol: root.editor.generating ? "hourglass" : "paintbrush.fill"
                size: 10
                font.weight: Font.DemiBold
                color: "black"
            }
            background: Rectangle { radius: width / 2; color: "white" }
            onClicked: root.editor.generateAvatar()
            PlainToolTip { visible: generate.hovered; text: "Gerar um personagem novo com o GPT" }
        }
    }

    Column {
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        width: 460 - 48 - 64 - 16
        TextField {
            id: name
            objectName: "editorName"
            width: parent.width
            text: root.editor.name
            placeholderText: "Nome do agente"
            placeholderTextColor: Theme.text4
            font.family: Theme.fontFamily
            font.pixelSize: 20
            font.weight: Font.DemiBold
            color: Theme.text
            padding: 0
            selectByMouse: true
            background: Item {}
            Accessible.name: "Nome do agente"
            onTextEdited: root.editor.name = text

            FocusRing {
                objectName: "focusRing"
                anchors.fill: parent
                shapeRadius: (name.background as Rectangle)?.radius ?? 0
                control: name
            }
        }
        PressButton {
            implicitWidth: implicitContentWidth + leftPadding + rightPadding
            implicitHeight: implicitContentHeight + topPadding + bottomPadding
            id: kindButton
            objectName: "editorKind"
            Accessible.name: "Tipo: " + root.editor.kindLabel
            padding: 0
            contentItem: Row {
                spacing: 4
                Text {
                    text: root.editor.kindLabel
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    color: Theme.text3
                }
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "chevron.down"
                    size: 8
                    font.weight: Font.Bold
                    color: Theme.text3
                }
            }
            background: Item {}
            onClicked: kinds.popup(kindButton, 0, kindButton.height)
            Menu {
                id: kinds
                Instantiator {
                    model: root.editor.kindChoices
                    delegate: MenuItem {
                        required property string modelData
                        objectName: "kind_" + modelData
                        text: root.editor.kindName(modelData)
                        Accessible.name: text
                        onTriggered: root.editor.setKind(modelData)
                    }
                    onObjectAdded: (index, object) => kinds.insertItem(index, object as MenuItem)
                    onObjectRemoved: (index, object) => kinds.removeItem(object as MenuItem)
                }
            }
        }
    }
}
