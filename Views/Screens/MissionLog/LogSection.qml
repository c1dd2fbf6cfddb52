pragma ComponentBehavior: Bound
import QtQuick
import Varnel.Design
import Varnel.Screens

// The mission log of a Maestro, newest first, as a timeline of rows: one
// per event, or one that folds a run of like events of one subagent. Only
// the 12 newest rows show until "Mostrar tudo". The heading above it is
// the inspector's; `countText` is what it shows beside the title.
Item {
    id: root

    required property string maestroId
    // "1 evento", "12 eventos"; empty for an empty log.
    readonly property string countText: log.countText

    objectName: "logSection"
    implicitWidth: 308
    implicitHeight: column.height
    Accessible.role: Accessible.List
    Accessible.name: "Registro"

    LogSectionModel {
        id: log
        maestroId: root.maestroId
    }

    Column {
        id: column
        width: root.width
        spacing: 10

        Text {
            objectName: "logEmpty"
            visible: log.empty
            width: parent.width
            text: "Cada passo da equipe aparece aqui: quem entrou, quem terminou, perguntas e pedidos de permissão."
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.text4
        }

        Column {
            objectName: "logRows"
            visible: !log.empty
            width: parent.width
            Repeater {
                model: log.rows
                delegate: LogRow {
                    width: column.width
                    onOpenTask: taskId => log.openTask(taskId)
                    onOpenStep: (taskId, index) => log.openStep(taskId, index)
                    onToggle: entryId => log.toggle(entryId)
                }
            }
        }

        CapsuleButton {
            objectName: "logShowAll"
            visible: log.hasMore
            kind: "quiet"
            text: log.moreText
            onClicked: log.toggleShowAll()
        }
    }
}
