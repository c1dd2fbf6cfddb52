pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The sheet that stores a stopped recording as a flow of the task's
// project, over the window: the name (ready to type over), the end check,
// the recorded steps and where the flow starts, the note, and "Cancelar"
// (Escape) / "Salvar" (Ctrl+Return). It is open while `pendingId` names a
// stopped recording; `finished` tells the recording control it closed,
// saved or not. A save that could not be written keeps it open, and the
// app's alert says why.
SheetPopup {
    id: root

    // The stopped recording (RecordFlowModel.pending) and its id ("" none).
    property var pending
    property string pendingId
    property string projectId
    readonly property SaveFlowModel model: saver
    signal finished()

    function save() {
        if (saver.save())
            root.close()
    }

    objectName: "saveFlowSheet"
    shown: pendingId !== ""
    onClosed: root.finished()
    onOpened: (contentItem as SaveFlowPane).focusName()

    SaveFlowModel {
        id: saver
        projectId: root.projectId
        pending: root.pending
    }

    contentItem: SaveFlowPane {
        model: saver
        onSaveRequested: root.save()
        onCancelRequested: root.close()
    }
}
