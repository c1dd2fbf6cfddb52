import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The delivery stopped on conflicts: which files, and the three ways out.
Column {
    id: root

    required property DeliverSheetModel model

    spacing: 12

    Row {
        spacing: 6
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            symbol: "exclamationmark.triangle.fill"
            size: 13
            color: Theme.amber
        }
        Text {
            objectName: "deliverConflictTitle"
            text: root.model.conflictTitle
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: Theme.amber
        }
    }
    Text {
        width: root.width
        text: "O merge está esperando você decidir. Arquivos em conflito:"
        wrapMode: Text.Wrap
        font.family: Theme.fontFamily
        font.pixelSize: 12
        color: Theme.text3
    }
    Rectangle {
        width: root.width
        height: files.implicitHeight + 20
        radius: 9
        color: Theme.well
        TextEdit {
            id: files
            objectName: "deliverConflictFiles"
            x: 10
            y: 10
            width: parent.width - 20
            readOnly: true
            selectByMouse: true
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.WrapAnywhere
            text: root.model.conflictFilesText
            font.family: Theme.monoFamily
            font.pixelSize: 11
            color: Theme.text2
            Accessible.role: Accessible.StaticText
            Accessible.name: "Arquivos em conflito"
        }
    }
    Row {
        anchors.right: parent.right
        spacing: 8
        CapsuleButton {
            objectName: "deliverUndoMerge"
            kind: "secondary"
            text: "Desfazer o merge"
            onClicked: root.model.undoMerge()
        }
        CapsuleButton {
            objectName: "deliverAskAgent"
            kind: "secondary"
            text: "Pedir pro agente resolver"
            onClicked: root.model.askAgent()
        }
        CapsuleButton {
            objectName: "deliverResolveHere"
            kind: "primary"
            text: "Resolver aqui"
            onClicked: root.model.resolveHere()
        }
    }
}
