import QtQuick
import Varnel.Design
import Varnel.Screens

// The editor's plan: the chips of the kind's suggestions, "Detectar" for the
// kinds whose login tells the plan, and what the last detection found.
Column {
    id: root

    required property ProfileEditorModel editor

    spacing: 7

    Item {
        width: root.width
        height: 18
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "Plano"
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 12
            font.weight: Font.Medium
            color: Theme.text3
        }
        PressButton {
            implicitWidth: implicitContentWidth + leftPadding + rightPadding
            implicitHeight: implicitContentHeight + topPadding + bottomPadding
            id: detect
            objectName: "editorDetectPlan"
            visible: root.editor.detectsPlan
            enabled: !root.editor.reading
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            padding: 0
            hoverEnabled: true
            Accessible.name: "Detectar o plano"
            contentItem: Row {
                spacing: 4
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "sparkle.magnifyingglass"
                    size: 11
                    color: Theme.text3
                }
                Text {
                    text: "Detectar"
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                    font.weight: Font.Medium
                    color: Theme.text3
                }
            }
            background: Item {}
            onClicked: root.editor.detectPlan()
            PlainToolTip { visible: detect.hovered; text: "Lê o plano da conta logada nessa CLI" }
        }
    }
    FlowChips {
        objectName: "editorPlans"
        options: root.editor.plans
        selection: root.editor.plan
        onSelected: text => root.editor.plan = text
    }
    Text {
        objectName: "editorDetectNote"
        visible: root.editor.detectNote.length > 0
        width: root.width
        text: root.editor.detectNote
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.fontFamily
        font.pixelSize: 11
        color: Theme.text4
    }
}
