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

    // True from a click until its motion has had time to run: the list
    // picks its transitions when it lays out the changed rows, a frame later.
    property bool moving: false
    readonly property var settleCurve: Motion.reduceMotion ? Motion.reduced : Motion.snappy

    // Runs a change of the shown rows as a motion that follows the click
    // (the short ease under reduce motion).
    function animated(change: var) {
        root.moving = true;
        settle.restart();
        change();
    }

    Timer {
        id: settle
        interval: root.settleCurve.duration
        onTriggered: root.moving = false
    }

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

        // The rows. Folding a group and "Mostrar tudo" follow the click:
        // rows that come or go fade, the others glide to their places and
        // the list grows or shrinks with them. Rows that follow the data
        // (a new event) just take their place.
        ListView {
            id: rows
            objectName: "logRows"
            visible: !log.empty
            width: parent.width
            height: contentHeight
            interactive: false
            clip: true
            // Every row is laid out: the list is as tall as its rows.
            cacheBuffer: 100000
            boundsBehavior: Flickable.StopAtBounds
            model: log.rows
            delegate: LogRow {
                width: rows.width
                onOpenTask: taskId => log.openTask(taskId)
                onOpenStep: (taskId, index) => log.openStep(taskId, index)
                onToggle: entryId => root.animated(() => log.toggle(entryId))
            }
            Behavior on height {
                enabled: root.moving
                MotionAnimation { motion: Motion.snappy }
            }
            add: Transition {
                enabled: root.moving
                MotionAnimation { property: "opacity"; from: 0; to: 1; motion: Motion.snappy }
            }
            remove: Transition {
                enabled: root.moving
                MotionAnimation { property: "opacity"; to: 0; motion: Motion.snappy }
            }
            displaced: Transition {
                enabled: root.moving
                MotionAnimation { property: "y"; motion: Motion.snappy }
            }
        }

        CapsuleButton {
            objectName: "logShowAll"
            visible: log.hasMore
            kind: "quiet"
            text: log.moreText
            onClicked: root.animated(() => log.toggleShowAll())
        }
    }
}
