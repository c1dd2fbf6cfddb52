import QtQuick
import QtQuick.Controls
import Varnel.Screens

// The task's actions that have no button of their own. Actions whose
// service this version does not have yet stay disabled.
Menu {
    id: root

    required property TaskScreenModel model

    component Entry: MenuItem {
        height: visible ? implicitHeight : 0
        Accessible.name: text
    }

    Entry {
        objectName: "openMaestro"
        text: "Abrir o Maestro"
        visible: root.model.parentFound
        onTriggered: root.model.openMaestro()
    }
    Entry {
        objectName: "openOriginal"
        text: root.model.originText
        visible: root.model.originFound
        onTriggered: root.model.openOriginal()
    }
    Entry {
        objectName: "compareOriginal"
        text: "Comparar com a original"
        visible: root.model.originFound
        enabled: false
    }
    Entry {
        objectName: "openIssue"
        text: root.model.issueText
        visible: text !== ""
        onTriggered: root.model.openIssue()
    }
    MenuSeparator {
        visible: root.model.menuSeparatorShown
        height: visible ? implicitHeight : 0
    }
    Entry {
        objectName: "deliverTask"
        text: "Levar pro projeto…"
        enabled: false
    }
    Entry {
        objectName: "revealTask"
        text: "Mostrar no gerenciador de arquivos"
        onTriggered: root.model.reveal()
    }
    Entry {
        objectName: "exportTask"
        text: "Exportar a tarefa…"
        enabled: false
    }
    Entry {
        objectName: "detachTask"
        text: "Abrir numa janela separada"
        enabled: root.model.canDetach
        onTriggered: root.model.detach()
    }
    Entry {
        objectName: "secondOpinion"
        text: "Pedir segunda opinião…"
        enabled: false
    }
    Entry {
        objectName: "projectSettings"
        text: "Ajustes do projeto…"
        onTriggered: root.model.editProject()
    }
    Entry {
        objectName: "saveSnapshot"
        text: "Salvar snapshot agora"
        onTriggered: root.model.saveSnapshot()
    }
    Entry {
        objectName: "restartAgent"
        text: "Reiniciar agente"
        onTriggered: root.model.restartAgent()
    }
    Entry {
        objectName: "aiTitles"
        text: "Títulos dos passos com IA no computador"
        checkable: true
        checked: Store.aiTitles === true
        enabled: false
    }
    Entry {
        objectName: "markReviewed"
        text: "Marcar como revisada"
        visible: root.model.inReview
        onTriggered: root.model.markReviewed()
    }
    MenuSeparator {}
    Entry {
        objectName: "archiveTask"
        text: "Arquivar tarefa"
        onTriggered: root.model.archive()
    }
}
