import QtQuick
import Varnel.Design
import Varnel.Screens

// Asked before an export is written with the project's secrets in the
// clear, because the keychain could not be read. Escape and "Cancelar"
// write nothing. The window root places it once: `ExportQuestionSheet {}`.
// Its pane is made on its first showing and kept: few starts ever ask.
SheetPopup {
    id: root

    readonly property ExportQuestionModel question: ExportQuestionModel {}

    objectName: "exportQuestionSheet"
    shown: question.open
    // Any way of closing that did not answer is a no.
    onClosed: question.answer(false)
    onAboutToShow: {
        if (!root.pane.item)
            root.pane.setSource("qrc:/Varnel/Screens/Export/ExportQuestionPane.qml", { question: root.question })
    }

    readonly property Loader pane: contentItem as Loader
    contentItem: Loader {
        focus: true
    }
    Connections {
        target: root.pane.item as ExportQuestionPane
        function onCancelled() { root.close() }
    }
}
