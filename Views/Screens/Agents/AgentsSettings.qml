pragma ComponentBehavior: Bound
import QtQuick
import Varnel.Design
import Varnel.Screens

// The screen's four system-wide switches on one card. Three are the user's
// settings, which write their own keys; whether terminals outlive the app
// is written by the screen itself and touches no running terminal.
Rectangle {
    id: root

    required property AgentsScreenModel screen

    implicitHeight: rows.implicitHeight
    radius: 14
    color: Theme.raised
    border.width: 1
    border.color: Theme.hairline

    component Divider: Rectangle {
        x: 54
        width: root.width - 54
        height: 1
        color: Theme.hairline
    }

    Column {
        id: rows
        width: root.width
        SettingRow {
            objectName: "settingAutoSwitch"
            width: rows.width
            symbol: "arrow.left.arrow.right"
            title: "Trocar de conta perto do limite"
            detail: "Passou de 90% do plano, a próxima tarefa vai pra outra conta da mesma IA."
            isOn: Settings.autoSwitchAccounts
            onToggled: on => Settings.autoSwitchAccounts = on
        }
        Divider {}
        SettingRow {
            objectName: "settingPersist"
            width: rows.width
            symbol: "moon.zzz"
            title: "Agentes seguem rodando com o Varnel fechado"
            detail: "Fechar ou atualizar o app não para ninguém; ao abrir, cada tarefa volta pro terminal. Pra parar todos: Tarefa → Parar todos os agentes."
            isOn: root.screen.persistTerminals
            onToggled: on => root.screen.persistTerminals = on
        }
        Divider {}
        SettingRow {
            objectName: "settingTeamAlone"
            width: rows.width
            symbol: "wand.and.stars"
            title: "A equipe do maestro age sozinha"
            detail: "Os subagentes não pedem permissão pra você. O arriscado (push, publicar, apagar ou instalar fora da cópia) vai pro maestro decidir."
            isOn: Settings.teamActsAlone
            onToggled: on => Settings.teamActsAlone = on
        }
        Divider {}
        SettingRow {
            objectName: "settingAutoArchive"
            width: rows.width
            symbol: "archivebox"
            title: "Arquivar a tarefa quando o PR fecha"
            detail: "Juntado: arquiva e apaga a cópia (o branch fica). Fechado sem juntar: arquiva e a cópia fica pra limpeza."
            isOn: Settings.autoArchiveClosedPRs
            onToggled: on => Settings.autoArchiveClosedPRs = on
        }
    }
}
