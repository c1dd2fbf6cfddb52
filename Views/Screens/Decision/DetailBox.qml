import QtQuick
import Varnel.Design
import Varnel.Screens

// Exactly what the decision would allow (a command, a path, an address),
// hidden characters drawn visibly, cut in the middle when it would take
// more than four lines, so its start and its end both show. It can be
// selected with the mouse.
Rectangle {
    id: root

    required property DecisionPromptModel model

    implicitHeight: shown.implicitHeight + 16
    radius: 9
    color: Theme.well

    TextEdit {
        id: shown
        objectName: "detailText"
        x: 10
        y: 8
        width: root.width - 20
        readOnly: true
        selectByMouse: true
        textFormat: TextEdit.PlainText
        wrapMode: TextEdit.WrapAnywhere
        font.family: Theme.monoFamily
        font.pixelSize: 12
        color: Theme.text2
        selectionColor: Theme.accent
        // The width minus a hair, so a measured fit never wraps once more.
        text: root.model.detail !== "" ? root.model.fittedDetail(width - 1, font) : ""
        Accessible.role: Accessible.StaticText
        Accessible.name: root.model.detail
    }
}
