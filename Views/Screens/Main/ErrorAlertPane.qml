import QtQuick
import Varnel.Design
import Varnel.Screens

// The inside of the window's one error alert: what went wrong, where the
// search for agent programs looked, and the way out.
Column {
    id: root

    required property WindowModel model

    objectName: "errorAlertPane"
    // Announced as an alert: its title, then what went wrong.
    Accessible.role: Accessible.AlertMessage
    Accessible.name: root.model.errorTitle
    Accessible.description: root.model.errorText
    padding: 22
    spacing: 12
    width: 380
    Text {
        objectName: "errorTitle"
        width: 336
        text: root.model.errorTitle
        Accessible.role: Accessible.Heading
        Accessible.name: text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.fontFamily
        font.pixelSize: 15
        font.weight: Font.DemiBold
        color: Theme.text
    }
    Text {
        objectName: "errorText"
        width: 336
        text: root.model.errorText
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.fontFamily
        font.pixelSize: 13
        color: Theme.text2
    }
    // Where the search for agent programs looked.
    Text {
        objectName: "errorDetails"
        width: 336
        visible: text !== ""
        text: root.model.errorDetails
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        textFormat: Text.PlainText
        wrapMode: Text.WrapAnywhere
        font.family: Theme.monoFamily
        font.pixelSize: 11
        color: Theme.text3
    }
    Row {
        spacing: 8
        CapsuleButton {
            objectName: "errorDetectButton"
            visible: root.model.detectOffered
            text: "Detectar"
            onClicked: root.model.detectAgents()
        }
        CapsuleButton {
            objectName: "errorOkButton"
            kind: "primary"
            text: "OK"
            onClicked: root.model.dismissError()
        }
    }
}
