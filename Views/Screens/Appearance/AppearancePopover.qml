pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The inside of the appearance popover: the "Janela" group (theme and
// window glass) and the "Terminal e sons" group (text size and sounds).
// It shows the current values and follows them while open.
Column {
    id: root

    readonly property AppearanceModel look: AppearanceModel {}

    width: 430 - 28
    spacing: 14

    Text {
        leftPadding: 2
        text: "Aparência e sons"
        font.family: Theme.fontFamily
        font.pixelSize: 14
        font.weight: Font.DemiBold
        color: Theme.text
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    Group {
        title: "Janela"
        Stacked {
            title: "Tema"
            GlassSegments {
                objectName: "appearanceTheme"
                items: [{ value: "dark", title: "Escuro" },
                        { value: "light", title: "Claro" },
                        { value: "system", title: "Do sistema" }]
                selection: root.look.theme
                onActivated: value => root.look.theme = value
            }
        }
        Divider {}
        Stacked {
            title: "Vidro da barra lateral e da moldura"
            GlassSegments {
                objectName: "appearanceGlass"
                items: [{ value: "solid", title: "Sólido" },
                        { value: "frosted", title: "Fosco" },
                        { value: "glass", title: "Vidro" },
                        { value: "clear", title: "Transparente" }]
                selection: root.look.glass
                onActivated: value => root.look.glass = value
            }
        }
    }

    Group {
        title: "Terminal e sons"
        Line {
            title: "Tamanho do texto"
            Row {
                spacing: 8
                Text {
                    objectName: "appearanceFontSize"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 40
                    horizontalAlignment: Text.AlignRight
                    text: root.look.fontSizeText
                    textFormat: Text.PlainText
                    font.family: Theme.monoFamily
                    font.pixelSize: 11
                    color: Theme.text2
                }
                SpinBox {
                    palette.base: Theme.well
                    palette.text: Theme.text
                    objectName: "appearanceFontStepper"
                    anchors.verticalCenter: parent.verticalCenter
                    from: 10
                    to: 18
                    value: root.look.fontSize
                    editable: false
                    // Only its arrows: the readout beside it says the size.
                    implicitWidth: 18
                    contentItem: Item {}
                    Accessible.name: "Tamanho do texto"
                    onValueModified: root.look.fontSize = value
                }
            }
        }
        Divider {}
        Line {
            title: "Sons baixinhos"
            detail: "Quando termina, quando precisa de você e a cada passo salvo."
            Switch {
                objectName: "appearanceSounds"
                checked: root.look.sounds
                Accessible.name: "Sons baixinhos"
                onToggled: root.look.sounds = checked
            }
        }
    }

    // A titled group of rows on a soft rounded fill.
    component Group: Column {
        id: group
        property string title
        default property alias rows: box.data
        width: root.width
        spacing: 6
        Text {
            leftPadding: 4
            text: group.title
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 11
            font.weight: Font.DemiBold
            color: Theme.text4
        }
        Rectangle {
            width: group.width
            height: box.implicitHeight
            radius: 12
            color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.05)
            Column {
                id: box
                width: parent.width
            }
        }
    }

    // A title over its control.
    component Stacked: Column {
        id: stacked
        property string title
        default property alias control: holder.data
        width: root.width
        padding: 12
        topPadding: 10
        bottomPadding: 10
        spacing: 8
        Text {
            text: stacked.title
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 13
            font.weight: Font.Medium
            color: Theme.text
        }
        Item {
            id: holder
            width: childrenRect.width
            height: childrenRect.height
        }
    }

    // A title (and a detail under it) with its control at the trailing edge.
    component Line: Item {
        id: line
        property string title
        property string detail
        default property alias control: slot.data
        width: root.width
        implicitHeight: Math.max(words.implicitHeight, slot.childrenRect.height) + 18
        Column {
            id: words
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            width: line.width - 24 - slot.childrenRect.width - 8
            spacing: 2
            Text {
                text: line.title
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 13
                font.weight: Font.Medium
                color: Theme.text
            }
            Text {
                width: parent.width
                visible: line.detail.length > 0
                text: line.detail
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.fontFamily
                font.pixelSize: 11
                color: Theme.text4
            }
        }
        Item {
            id: slot
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: childrenRect.width
            height: childrenRect.height
        }
    }

    component Divider: Rectangle {
        x: 12
        width: root.width - 12
        height: 1
        color: Theme.hairline
    }
}
