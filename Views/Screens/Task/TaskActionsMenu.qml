pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Varnel.Screens

// The task's actions that have no button of their own. Actions whose
// service this version does not have yet stay disabled.
Menu {
    id: root

    required property TaskScreenModel model
    // The bar that owns the deliver sheet opens it.
    signal deliverChosen()

    // An item the task does not offer takes no room. Its height follows
    // `offered`, not `visible`: items read as not visible while the menu is
    // closed, and a height taken from that would open the menu empty.
    component Entry: MenuItem {
        property bool offered: true
        visible: offered
        height: offered ? implicitHeight : 0
        Accessible.name: text
    }

    Entry {
        objectName: "openMaestro"
        text: "Abrir o Maestro"
        offered: root.model.parentFound
        onTriggered: root.model.openMaestro()
    }
    Entry {
        objectName: "openOriginal"
        text: root.model.originText
        offered: root.model.originFound
        onTriggered: root.model.openOriginal()
    }
    Entry {
        objectName: "compareOriginal"
        text: "Comparar com a original"
        offered: root.model.originFound
        onTriggered: root.model.compareWithOriginal()
    }
    Entry {
        objectName: "openIssue"
        text: root.model.issueText
        offered: text !== ""
        onTriggered: root.model.openIssue()
    }
    // The tasks it can be compared with. The submenu's own entry takes no
    // room without them; it is found when the menu opens (a submenu's
    // entry is made by the menu).
    Menu {
        id: compareMenu
        objectName: "compareWith"
        title: "Comparar com…"
        Instantiator {
            model: CompareChoicesModel {
                id: choices
                taskId: root.model.taskId
            }
            delegate: MenuItem {
                required property string label
                required property int index
                objectName: "compareChoice"
                text: label
                Accessible.name: text
                onTriggered: choices.choose(index)
            }
            onObjectAdded: (index, object) => compareMenu.insertItem(index, object as MenuItem)
            onObjectRemoved: (index, object) => compareMenu.removeItem(object as MenuItem)
        }
    }
    onAboutToShow: {
        for (let i = 0; i < root.count; ++i) {
            const entry = root.itemAt(i) as T.MenuItem
            if (entry && entry.subMenu === compareMenu) {
                entry.visible = choices.count > 0
                entry.height = choices.count > 0 ? entry.implicitHeight : 0
            }
        }
    }
    MenuSeparator {
        visible: root.model.menuSeparatorShown
        height: root.model.menuSeparatorShown ? implicitHeight : 0
    }
    Entry {
        objectName: "deliverTask"
        text: "Levar pro projeto…"
        enabled: root.model.canDeliverSheet
        onTriggered: root.deliverChosen()
    }
    Entry {
        objectName: "revealTask"
        text: "Mostrar no gerenciador de arquivos"
        onTriggered: root.model.reveal()
    }
    Entry {
        objectName: "exportTask"
        text: "Exportar a tarefa…"
        enabled: root.model.canExport
        onTriggered: root.model.exportTask()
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
        enabled: root.model.canAskSecondOpinion
        onTriggered: root.model.askSecondOpinion()
    }
    Entry {
        objectName: "projectSettings"
        text: "Ajustes do projeto…"
        onTriggered: root.model.editProject()
    }
    Entry {
        objectName: "saveSnapshot"
        text: "Salvar um passo agora"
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
        checked: Settings.aiTitles
        enabled: false
    }
    Entry {
        objectName: "markReviewed"
        text: "Marcar como revisada"
        offered: root.model.inReview
        onTriggered: root.model.markReviewed()
    }
    MenuSeparator {}
    Entry {
        objectName: "archiveTask"
        text: "Arquivar tarefa"
        onTriggered: root.model.archive()
    }
}
