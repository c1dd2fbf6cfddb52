import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The sheet that turns the composer's request into a routine: how often it
// repeats (every day at a time, on chosen weekdays at a time, or every so
// many hours) and when it first runs. "Criar rotina" hands the rule to
// `created` and closes; "Cancelar" or Escape closes without one. Each
// opening starts from the first rule again. Open while `shown`; the opener
// clears its flag in onClosed.
SheetPopup {
    id: root

    property string prompt
    property string projectName

    // The chosen rule, for HomeModel.createRoutine.
    signal created(var rule)

    objectName: "routineSetupSheet"

    // A new pane, and so the first rule again, for each opening; the sheet
    // takes the size of its one item.
    Loader {
        id: loader
        active: root.opened || root.visible
        sourceComponent: RoutinePane {}
        onLoaded: {
            const pane = loader.item as RoutinePane
            pane.prompt = root.prompt
            pane.projectName = root.projectName
        }
    }
    Connections {
        target: loader.item as RoutinePane
        function onRuleChosen(rule: var) {
            root.created(rule)
            root.close()
        }
        function onCloseRequested() { root.close() }
    }
}
