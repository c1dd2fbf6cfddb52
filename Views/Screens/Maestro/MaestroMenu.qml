import QtQuick
import QtQuick.Controls
import Varnel.Screens

// The Maestro's actions: the wake-up switch for every Maestro, the agents
// and accounts screen, the Maestro's folder, a restart and archiving.
Menu {
    id: root

    required property MaestroScreenModel model

    MenuItem {
        id: wakeItem
        objectName: "autoWakeToggle"
        text: "Avisar o maestro quando um subagente terminar"
        checkable: true
        checked: root.model.autoWake
        Accessible.name: text
        onTriggered: root.model.autoWake = wakeItem.checked
    }
    MenuSeparator {}
    MenuItem {
        objectName: "showAgents"
        text: "Ver equipe e contas"
        Accessible.name: text
        onTriggered: root.model.showAgents()
    }
    MenuItem {
        objectName: "revealMaestro"
        text: "Mostrar pasta do maestro no gerenciador de arquivos"
        Accessible.name: text
        onTriggered: root.model.reveal()
    }
    MenuItem {
        objectName: "restartMaestro"
        text: "Reiniciar maestro"
        Accessible.name: text
        onTriggered: root.model.restart()
    }
    MenuSeparator {}
    MenuItem {
        objectName: "archiveMaestro"
        text: "Arquivar maestro"
        Accessible.name: text
        onTriggered: root.model.archive()
    }
}
