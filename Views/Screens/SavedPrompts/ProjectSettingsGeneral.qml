import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The first sections of the project settings: name, tests, memory, saved
// requests, budgets, second opinion, live preview and browser flows.
Column {
    id: root

    required property ProjectSettingsDraft draft
    required property SavedPromptRowsModel rows

    spacing: 18

    SettingsSection {
        width: root.width
        title: "Nome"
        SettingsField {
            objectName: "settingsName"
            width: parent.width
            placeholderText: "Nome"
            text: root.draft.name
            onEdited: value => root.draft.name = value
        }
    }
    SettingsSection {
        width: root.width
        title: "Testes a cada passo"
        Switch {
            objectName: "settingsRunTests"
            font.pixelSize: 12
            Accessible.name: text
            width: parent.width
            text: "Rodar os testes quando um agente terminar um passo com mudanças"
            checked: root.draft.runTests
            onToggled: root.draft.runTests = checked
        }
        SettingsField {
            objectName: "settingsTestCommand"
            width: parent.width
            mono: true
            label: "Comando de teste"
            placeholderText: root.draft.testPlaceholder
            text: root.draft.testCommand
            onEdited: value => root.draft.testCommand = value
        }
        SettingsHelp {
            text: "O resultado aparece no passo (verde ou vermelho) e o maestro fica sabendo se falhou. Roda na cópia da tarefa, até 10 minutos."
        }
    }
    SettingsSection {
        width: root.width
        title: "Memória do projeto"
        SettingsEditor {
            editorName: "projectMemoryEditor"
            label: "Memória do projeto"
            height: 90
            text: root.draft.memory
            onEdited: value => root.draft.memory = value
        }
        SettingsHelp {
            text: "Convenções e decisões que todo agente novo recebe (uma por linha), ex.: `- usamos pnpm`, `- nada de any no TypeScript`. O maestro também anota aqui com `varnel memory add`."
        }
    }
    SettingsSection {
        width: root.width
        title: "Pedidos salvos"
        SavedPromptsEditor {
            width: parent.width
            rows: root.rows
        }
        SettingsHelp { text: root.draft.promptsHelp }
    }
    SettingsSection {
        width: root.width
        title: "Orçamento por tarefa"
        Row {
            spacing: 10
            SettingsField {
                objectName: "settingsBudgetMinutes"
                width: 90
                label: "Minutos trabalhando por tarefa"
                placeholderText: "sem limite"
                text: root.draft.budgetMinutes
                onEdited: value => root.draft.budgetMinutes = value
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "minutos trabalhando"
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: Theme.text3
            }
            SettingsField {
                objectName: "settingsBudgetTokens"
                width: 110
                label: "Mil tokens por tarefa"
                placeholderText: "sem limite"
                text: root.draft.budgetTokens
                onEdited: value => root.draft.budgetTokens = value
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "mil tokens"
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: Theme.text3
            }
        }
        SettingsHelp {
            text: "Passou disso, o agente pausa e a ilha pergunta se continua (cada \"Continuar\" libera mais uma vez o mesmo tanto)."
        }
    }
    SettingsSection {
        width: root.width
        title: "Segunda opinião"
        Row {
            spacing: 8
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Revisar cada passo com"
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: Theme.text
            }
            ComboBox {
                id: reviewerPicker
                objectName: "settingsReviewer"
                width: 260
                height: 28
                font.family: Theme.fontFamily
                font.pixelSize: 12
                model: root.draft.reviewers
                textRole: "name"
                currentIndex: root.draft.reviewers.rowOf(root.draft.reviewer)
                Accessible.name: "Revisar cada passo com"
                background: Rectangle {
                    radius: 6
                    color: Theme.well
                    border.color: reviewerPicker.activeFocus ? Theme.accent : Theme.hairline
                }
                contentItem: Text {
                    leftPadding: 8
                    text: reviewerPicker.displayText
                    textFormat: Text.PlainText
                    font: reviewerPicker.font
                    color: Theme.text
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                }
                onActivated: index => root.draft.reviewer = root.draft.reviewers.idAt(index)

                FocusRing {
                    objectName: "focusRing"
                    anchors.fill: parent
                    shapeRadius: (reviewerPicker.background as Rectangle)?.radius ?? 0
                    visible: reviewerPicker.visualFocus
                }
            }
        }
        SettingsHelp {
            text: "Outro agente lê o diff de cada passo com mudanças, sem editar nada, e o comentário aparece no passo e pro maestro. Gasta o limite da conta dele."
        }
    }
    SettingsSection {
        width: root.width
        title: "Prévia ao vivo"
        SettingsField {
            objectName: "settingsPreviewCommand"
            width: parent.width
            mono: true
            label: "Comando da prévia"
            placeholderText: root.draft.previewPlaceholder
            text: root.draft.previewCommand
            onEdited: value => root.draft.previewCommand = value
        }
        SettingsHelp {
            text: "Cada tarefa sobe o site da cópia dela numa porta própria ($PORT). Dá pra abrir e guardar uma foto por passo."
        }
    }
    SettingsSection {
        width: root.width
        title: "Fluxos do navegador"
        Switch {
            objectName: "settingsRunFlows"
            font.pixelSize: 12
            Accessible.name: text
            width: parent.width
            text: "Rodar os fluxos gravados a cada passo com mudanças"
            checked: root.draft.runFlows
            onToggled: root.draft.runFlows = checked
        }
        SettingsHelp { text: root.draft.flowsLine }
    }
}
