import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The sheet that lists the open GitHub issues of a repository, narrowed by
// a filter; choosing one hands it to `picked` and closes the sheet. Each
// opening loads afresh; "Fechar" or Escape closes it without a choice.
// Open while `shown`; the opener clears its flag in onClosed.
SheetPopup {
    id: root

    // The checkout folder whose issues are listed.
    property string repo

    signal picked(int number, string title, string url, string body)

    objectName: "issuesSheet"

    // A new pane, and so a new load, for each opening; the sheet takes the
    // size of its one item.
    Loader {
        id: loader
        active: root.opened || root.visible
        sourceComponent: IssuesPane {}
        onLoaded: (loader.item as IssuesPane).repo = root.repo
    }
    Connections {
        target: loader.item as IssuesPane
        function onChosen(number: int, title: string, url: string, body: string) {
            root.picked(number, title, url, body)
            root.close()
        }
        function onCloseRequested() { root.close() }
    }
}
