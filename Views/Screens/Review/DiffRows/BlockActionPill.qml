import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The floating pill of a changed block: "Desfazer este trecho" and
// "Pedir pro agente refazer". The block view places it and passes its
// BlockViewModel as facts.
Item {
    id: root

    property BlockViewModel facts: null
    signal revertClicked()
    signal redoClicked()

    readonly property real redoButtonX: redo.x
    readonly property real redoButtonWidth: redo.width

    // The redo composer the block view hangs on the pill points its arrow
    // at the redo button, not at the pill's middle.
    Component.onCompleted: {
        for (let i = 0; i < root.data.length; ++i) {
            const composer = root.data[i] as DiffComposer;
            if (composer)
                composer.anchorItem = redo;
        }
    }

    implicitWidth: buttons.implicitWidth
    implicitHeight: 24
    width: implicitWidth
    height: 24

    // a soft shadow under the capsule
    Rectangle {
        anchors.fill: capsule
        anchors.topMargin: 2
        anchors.bottomMargin: -2
        radius: height / 2
        color: Qt.rgba(0, 0, 0, 0.12)
    }
    Rectangle {
        id: capsule
        anchors.fill: parent
        radius: height / 2
        color: Theme.raised
        border.width: 1
        border.color: Theme.hairline
    }

    Row {
        id: buttons
        anchors.verticalCenter: parent.verticalCenter

        PillButton {
            id: revert
            objectName: "revertBlockButton"
            symbol: "arrow.uturn.backward"
            text: "Desfazer este trecho"
            allowed: root.facts !== null && root.facts.revertEnabled
            tip: root.facts ? root.facts.revertTip : ""
            onClicked: if (allowed) root.revertClicked()
        }
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 1
            height: 14
            color: Theme.hairline
        }
        PillButton {
            id: redo
            objectName: "redoBlockButton"
            symbol: "arrow.triangle.2.circlepath"
            text: "Pedir pro agente refazer"
            allowed: root.facts !== null && root.facts.redoEnabled
            tip: root.facts ? root.facts.redoTip : ""
            onClicked: if (allowed) root.redoClicked()
        }
    }

    // A button that is not allowed stays under the pointer, greyed, so its
    // tooltip can still say why; its clicks do nothing.
    component PillButton: AbstractButton {
        id: button
        property string symbol
        property string tip
        property bool allowed: true
        height: 24
        leftPadding: 9
        rightPadding: 9
        hoverEnabled: true
        Accessible.role: Accessible.Button
        Accessible.name: button.text
        Accessible.description: button.tip
        ToolTip.visible: button.hovered && button.tip.length > 0
        ToolTip.delay: 600
        ToolTip.text: button.tip
        contentItem: Row {
            spacing: 5
            opacity: button.allowed ? 1 : 0.4
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                symbol: button.symbol
                size: 11
                color: Theme.text2
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 11
                font.weight: Font.Medium
                color: Theme.text2
            }
        }
        background: Rectangle {
            radius: 12
            color: button.allowed && button.hovered ? Theme.hover : "transparent"
        }
    }
}
