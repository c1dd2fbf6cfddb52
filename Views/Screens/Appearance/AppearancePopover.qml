pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The inside of the appearance popover, in its four groups: "Janela"
// (theme and window glass), "Fundo da tela inicial" (the backdrop's
// source, own picture, effect, dim and living background), "Ilha e barra
// de menus" and "Terminal e sons". It shows the current values and follows
// them while open; every change is written at once.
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

    AppearanceGroup {
        width: root.width
        title: "Janela"
        AppearanceStacked {
            width: root.width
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
        PrefDivider {}
        AppearanceStacked {
            width: root.width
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

    AppearanceGroup {
        width: root.width
        title: "Fundo da tela inicial"
        AppearanceStacked {
            width: root.width
            Row {
                spacing: 6
                Repeater {
                    model: root.look.sources
                    AppearanceChip {
                        required property string value
                        required property string title
                        required property bool chosen
                        objectName: "appearanceSource_" + value
                        text: title
                        lit: chosen
                        onClicked: root.look.chooseSource(value)
                    }
                }
            }
        }
        Text {
            objectName: "appearanceSourceNote"
            x: 12
            width: root.width - 24
            bottomPadding: 10
            visible: root.look.sourceNote.length > 0
            text: root.look.sourceNote
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 11
            color: Theme.text3
        }
        PrefDivider { visible: root.look.showsImage }
        AppearanceLine {
            width: root.width
            visible: root.look.showsImage
            title: "Imagem"
            CapsuleButton {
                objectName: "appearanceImport"
                kind: "secondary"
                text: root.look.imageButton
                Accessible.name: text
                onClicked: root.look.importWallpaper()
            }
        }
        PrefDivider { visible: root.look.showsEffects }
        AppearanceStacked {
            width: root.width
            visible: root.look.showsEffects
            title: "Efeito"
            note: root.look.busyText
            Row {
                spacing: 6
                Repeater {
                    model: root.look.effects
                    AppearanceChip {
                        required property string value
                        required property string title
                        required property bool chosen
                        objectName: "appearanceEffect_" + value
                        compact: true
                        text: title
                        lit: chosen
                        onClicked: root.look.chooseEffect(value)
                    }
                }
            }
        }
        PrefDivider { visible: root.look.showsEffects }
        AppearanceLine {
            width: root.width
            visible: root.look.showsEffects
            title: "Escurecer"
            Slider {
                id: dimSlider
                objectName: "appearanceDim"
                width: 150
                from: 0
                to: 0.8
                value: root.look.dim
                Accessible.name: "Escurecer"
                onMoved: root.look.dim = value

                FocusRing {
                    objectName: "focusRing"
                    anchors.fill: parent
                    shapeRadius: (dimSlider.background as Rectangle)?.radius ?? 0
                    visible: dimSlider.visualFocus
                }
            }
        }
        PrefDivider { visible: root.look.showsEffects }
        AppearanceLine {
            width: root.width
            visible: root.look.showsEffects
            title: "Fundo vivo"
            detail: "Reflexo no vidro, segue o mouse de leve, mais quente à noite."
            Switch {
                objectName: "appearanceLiving"
                checked: root.look.living
                Accessible.name: "Fundo vivo"
                onToggled: root.look.living = checked
            }
        }
    }

    AppearanceGroup {
        width: root.width
        title: "Ilha e área de notificação"
        AppearanceLine {
            width: root.width
            title: "Esconder a ilha com o Varnel na frente"
            detail: "Pedido de permissão continua abrindo a ilha."
            Switch {
                objectName: "appearanceHideIsland"
                checked: root.look.hideIsland
                Accessible.name: "Esconder a ilha com o Varnel na frente"
                onToggled: root.look.hideIsland = checked
            }
        }
        PrefDivider {}
        AppearanceLine {
            width: root.width
            title: "Números em pontos"
            detail: "O cronômetro e os tokens como um letreiro."
            Row {
                spacing: 10
                DotDigits {
                    objectName: "appearanceDotSample"
                    anchors.verticalCenter: parent.verticalCenter
                    text: "00:12"
                    dot: 1.4
                    color: root.look.dotDigits ? Theme.text2 : Theme.text4
                    Accessible.ignored: true
                }
                Switch {
                    objectName: "appearanceDotDigits"
                    checked: root.look.dotDigits
                    Accessible.name: "Números em pontos"
                    onToggled: root.look.dotDigits = checked
                }
            }
        }
        PrefDivider {}
        AppearanceLine {
            width: root.width
            title: "Ícone na área de notificação"
            Switch {
                objectName: "appearanceMenuBar"
                checked: root.look.menuBarShown
                Accessible.name: "Ícone na área de notificação"
                onToggled: root.look.menuBarShown = checked
            }
        }
    }

    AppearanceGroup {
        width: root.width
        title: "Terminal e sons"
        AppearanceLine {
            width: root.width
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
                    id: fontStepper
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

                    FocusRing {
                        objectName: "focusRing"
                        anchors.fill: parent
                        shapeRadius: (fontStepper.background as Rectangle)?.radius ?? 0
                        visible: fontStepper.visualFocus
                    }
                }
            }
        }
        PrefDivider {}
        AppearanceLine {
            width: root.width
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
}
