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

    // The pane is made on the first showing and kept: a sheet nobody opened
    // costs the window's first frame nothing.
    onAboutToShow: {
        if (!root.pane.item)
            root.pane.setSource("qrc:/Varnel/Screens/ProjectTimeline/ProjectTimelinePane.qml",
                                { model: root.model, focus: true })
    }
    readonly property Loader pane: contentItem as Loader
    contentItem: Loader {
        focus: true
    }
    Connections {
        target: root.pane.item as ProjectTimelinePane
        function onCloseRequested() { root.close() }
    }
}
