pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// One task of the set-up list: tick, place in the queue, title, agent and
// status, warnings, change size, the commit message editor and the arrows.
// Dragging the row onto another moves it there; Alt+↑/↓ move it too.
Rectangle {
    id: root

    required property DeliveryQueueSheetModel sheet
    required property string taskId
    required property string title
    required property bool ticked
    required property string position
    required property string agent
    required property string status
    required property bool working
    required property int warningCount
    required property bool warningBlocks
    required property string warningTip
    required property bool statKnown
    required property string added
    required property string deleted
    required property string filesTip
    required property bool editing
    required property string message

    implicitHeight: body.implicitHeight + 12
    Accessible.role: Accessible.ListItem
    Accessible.name: root.title
    radius: 10
    color: ticked ? Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.05) : "transparent"
    border.width: 1
    border.color: drop.containsDrag ? Theme.green : Theme.hairline

    Drag.active: dragArea.drag.active
    Drag.dragType: Drag.Automatic
    Drag.supportedActions: Qt.MoveAction
    Drag.mimeData: { "text/plain": root.taskId }

    DropArea {
        id: drop
        anchors.fill: parent
        keys: ["text/plain"]
        onDropped: (event) => {
            if (root.sheet.drop(event.text, root.taskId))
                event.accept(Qt.MoveAction)
        }
    }

    // Pressing and moving on the row's free space starts the drag; the
    // proxy keeps the row itself in place in the list.
    Item { id: dragProxy }
    MouseArea {
        id: dragArea
        anchors.fill: parent
        drag.target: dragProxy
        drag.threshold: 6
    }

    Column {
        id: body
        x: 8
        y: 6
        width: root.width - 16
        spacing: 6

        Row {
            width: parent.width
            spacing: 10
            CheckBox {
                objectName: "queueTick"
                anchors.verticalCenter: parent.verticalCenter
                checked: root.ticked
                onToggled: root.sheet.setTicked(root.taskId, checked)
                Accessible.name: "Levar " + root.title
                Keys.onPressed: (event) => {
                    if (event.modifiers & Qt.AltModifier) {
                        if (event.key === Qt.Key_Up) { root.sheet.move(root.taskId, -1); event.accepted = true }
                        else if (event.key === Qt.Key_Down) { root.sheet.move(root.taskId, 1); event.accepted = true }
                    }
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: 16
                text: root.position
                textFormat: Text.PlainText
                font.family: Theme.monoFamily
                font.pixelSize: 11
                color: root.ticked ? Theme.text2 : Theme.text4
            }
            IslandAvatar {
                anchors.verticalCenter: parent.verticalCenter
                taskId: root.taskId
                size: 24
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - x - right.width - 10
                spacing: 2
                Text {
                    width: parent.width
                    text: root.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.family: Theme.fontFamily
                    font.pointSize: 12.5 * 0.75
                    font.weight: Font.Medium
                    color: root.ticked ? Theme.text : Theme.text3
                }
                Row {
                    spacing: 4
                    Text {
                        text: root.agent + "  ·"
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 11
                        color: Theme.text4
                    }
                    Text {
                        text: root.status
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 11
                        color: root.working ? Theme.blue : Theme.text4
                    }
                    Text {
                        visible: root.working
                        text: "(o agente ainda está trabalhando)"
                        font.family: Theme.fontFamily
                        font.pixelSize: 11
                        color: Theme.text4
                    }
                }
            }
            Row {
                id: right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.warningCount > 0
                    symbol: root.warningBlocks ? "exclamationmark.shield.fill" : "eye"
                    size: 11
                    color: root.warningBlocks ? Theme.delText : Theme.amber
                    HoverHandler { id: warnHover }
                    ToolTip.visible: warnHover.hovered
                    ToolTip.text: root.warningTip
                }
                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.statKnown
                    spacing: 4
                    HoverHandler { id: statHover }
                    ToolTip.visible: statHover.hovered
                    ToolTip.text: root.filesTip
                    Text { textFormat: Text.PlainText; text: root.added; font.family: Theme.monoFamily; font.pointSize: 10.5 * 0.75; color: Theme.green }
                    Text { textFormat: Text.PlainText; text: root.deleted; font.family: Theme.monoFamily; font.pointSize: 10.5 * 0.75; color: Theme.delText }
                }
                IconButton {
                    objectName: "queueMessage"
                    size: 22
                    symbol: "text.bubble"
                    help: "Mensagem do commit"
                    onClicked: root.sheet.toggleEditor(root.taskId)
                }
                IconButton {
                    objectName: "queueUp"
                    size: 22
                    symbol: "chevron.up"
                    help: "Subir"
                    onClicked: root.sheet.move(root.taskId, -1)
                }
                IconButton {
                    objectName: "queueDown"
                    size: 22
                    symbol: "chevron.down"
                    help: "Descer"
                    onClicked: root.sheet.move(root.taskId, 1)
                }
            }
        }

        Rectangle {
            x: 52
            width: parent.width - 52
            height: 80
            radius: 8
            color: Theme.well
            visible: root.editing
            ScrollView {
                anchors.fill: parent
                anchors.margins: 6
                TextArea {
                    id: queueMessageEditorInput
                    objectName: "queueMessageEditor"
                    text: root.message
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.Wrap
                    font.family: Theme.fontFamily
                    font.pointSize: 11.5 * 0.75
                    color: Theme.text
                    background: null
                    Accessible.name: "Mensagem do commit de " + root.title
                    onTextChanged: if (root.editing && text !== root.message) root.sheet.setMessage(root.taskId, text)
                }
            }
            // The field's ring goes round its box: the scrolling view would cut it.
            FocusRing {
                objectName: "focusRing"
                anchors.fill: parent
                shapeRadius: (parent as Rectangle)?.radius ?? 0
                control: queueMessageEditorInput
            }
        }
    }
}
