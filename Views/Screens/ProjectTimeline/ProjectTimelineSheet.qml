import QtQuick
import QtQuick.Controls
import Varnel.Screens

// The project history "Linha do tempo", open while the store's
// `timelineProjectID` names a project; closing it in any way (Escape,
// "Fechar", opening a step) clears that field. The window root places it
// once: `ProjectTimelineSheet {}`.
SheetPopup {
    id: root

    readonly property ProjectTimelineSheetModel model: ProjectTimelineSheetModel {
        onDismissRequested: root.close()
    }

    objectName: "projectTimelineSheet"
    shown: model.shown
    onClosed: model.closed()

    contentItem: Loader {
        active: root.model.shown
        focus: true
        sourceComponent: ProjectTimelinePane {
            model: root.model
            focus: true
            onCloseRequested: root.close()
        }
    }
}
