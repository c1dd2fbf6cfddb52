import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The last sections of the project settings: the task copy's environment,
// the secrets, shared dependencies and the permission rules.
Column {
    id: root

    required property ProjectSettingsDraft draft

    spacing: 18

    component Caption: Text {
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 11
        color: Theme.text3
    }

    SettingsSection {
        width: root.width
        title: "Ambiente da cópia"
        Caption { text: "Copiar do projeto pra cada cópia (um por linha)" }
        SettingsEditor {
            editorName: "settingsCopyFiles"
            label: "Copiar do projeto pra cada cópia"
            height: 46
            text: root.draft.copyFiles
            onEdited: value => root.draft.copyFiles = value
        }
        Caption { text: "Variáveis da cópia" }
        SettingsEditor {
            editorName: "settingsEnvLines"
            label: "Variáveis da cópia"
            height: 70
            text: root.draft.envLines
            onEdited: value => root.draft.envLines = value
        }
        Row {
            spacing: 8
            Caption {
                anchors.verticalCenter: parent.verticalCenter
                text: "Escrever em"
            }
            SettingsField {
                objectName: "settingsEnvFile"
                width: 140
                mono: true
                font.pixelSize: 11
                label: "Escrever as variáveis em"
                placeholderText: ".env.local"
                text: root.draft.envFile
                onEdited: value => root.draft.envFile = value
            }
        }
        SettingsHelp {
            text: "Ex.: copiar `.env` e as variáveis `PORT={porta}` e `DATABASE_URL=postgres://localhost/app_{id}`. `{porta}` é a porta própria da cópia (a mesma da prévia), `{id}` o código da tarefa e `{tarefa}` o nome da cópia. Cada cópia também ganha `COMPOSE_PROJECT_NAME`, então o Docker Compose de uma não briga com o da outra."
        }
    }
    SettingsSection {
        width: root.width
        title: "Segredos"
        ProjectSecretsSection {
            width: parent.width
            projectId: root.draft.projectId
        }
    }
    SettingsSection {
        width: root.width
        title: "Dependências"
        Switch {
            objectName: "settingsShareDeps"
            font.pixelSize: 12
            Accessible.name: text
            width: parent.width
            text: "Usar o node_modules / .venv do projeto nas cópias"
            checked: root.draft.shareDeps
            onToggled: root.draft.shareDeps = checked
        }
        SettingsHelp {
            text: "As cópias das tarefas não têm as dependências instaladas. Com isso ligado, elas usam as do projeto (por um link), e testes e prévia funcionam sem instalar de novo."
        }
    }
    SettingsSection {
        width: root.width
        title: "Regras de permissão"
        Row {
            width: parent.width
            spacing: 12
            Repeater {
                model: [
                    { title: "Sempre negar", symbol: "hand.raised.slash", deny: true },
                    { title: "Sempre aprovar", symbol: "checkmark.shield", deny: false }
                ]
                delegate: Column {
                    id: side
                    required property var modelData
                    width: (parent.width - 12) / 2
                    spacing: 4
                    Row {
                        spacing: 4
                        SymbolIcon {
                            symbol: side.modelData.symbol
                            size: 11
                            color: side.modelData.deny ? Theme.delText : Theme.green
                        }
                        Text {
                            text: side.modelData.title
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: 11
                            font.weight: Font.DemiBold
                            color: side.modelData.deny ? Theme.delText : Theme.green
                        }
                    }
                    SettingsEditor {
                        editorName: side.modelData.deny ? "settingsDeny" : "settingsAllow"
                        label: side.modelData.title
                        height: 130
                        text: side.modelData.deny ? root.draft.deny : root.draft.allow
                        onEdited: value => {
                            if (side.modelData.deny)
                                root.draft.deny = value
                            else
                                root.draft.allow = value
                        }
                    }
                }
            }
        }
        SettingsHelp {
            text: "Uma regra por linha, com * como curinga. Comandos: `git push --force*`. Arquivos: `Edit:.env*`. Ferramenta inteira: `WebFetch`. Negar ganha de aprovar. Vale pros pedidos do Claude Code."
        }
        CapsuleButton {
            objectName: "settingsDefaultRules"
            kind: "quiet"
            text: "Voltar às regras padrão"
            Accessible.name: text
            onClicked: root.draft.restoreDefaultRules()
        }
    }
}
