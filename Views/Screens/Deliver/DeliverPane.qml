import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The content of "Levar pro projeto" for one task: the header, then the
// form, the conflict view or the embedded conflict resolver. The host
// closes the sheet on `closeRequested`.
Item {
    id: root

    property string taskId
    readonly property DeliverSheetModel model: DeliverSheetModel {
        taskId: root.taskId
        onCloseRequested: root.closeRequested()
    }
    readonly property bool inForm: model.state === "form"

    signal closeRequested()

    implicitWidth: model.sheetWidth
    implicitHeight: column.implicitHeight + 48
    width: implicitWidth
    Behavior on implicitWidth { MotionAnimation { motion: Motion.snappy } }

    Keys.onEscapePressed: (event) => {
        // Only the form closes with Escape; the conflict states are left by
        // their own buttons.
        if (root.inForm)
            root.closeRequested()
        event.accepted = true
    }
    Keys.onReturnPressed: (event) => {
        if (root.inForm && root.model.canRun)
            root.model.run()
        event.accepted = true
    }
    Keys.onEnterPressed: (event) => {
        if (root.inForm && root.model.canRun)
            root.model.run()
        event.accepted = true
    }

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: Theme.panel
    }

    Column {
        id: column
        x: 24
        y: 24
        width: root.width - 48
        spacing: 18

        // Header
        Item {
            width: parent.width
            height: 40
            IslandAvatar {
                id: avatar
                anchors.verticalCenter: parent.verticalCenter
                taskId: root.model.taskId
                size: 40
            }
            Column {
                anchors.left: avatar.right
                anchors.leftMargin: 12
                anchors.right: stat.left
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Text {
                    text: "Levar pro projeto"
                    font.family: Theme.fontFamily
                    font.pixelSize: 17
                    font.weight: Font.DemiBold
                    color: Theme.text
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Text {
                    objectName: "deliverSubtitle"
                    width: parent.width
                    text: root.model.subtitle
                    textFormat: Text.PlainText
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    color: Theme.text4
                }
            }
            Column {
                id: stat
                objectName: "deliverStat"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: root.model.statKnown
                spacing: 2
                Text {
                    anchors.right: parent.right
                    text: root.model.filesText
                    textFormat: Text.PlainText
                    font.family: Theme.monoFamily
                    font.pixelSize: 11
                    color: Theme.text3
                }
                Row {
                    anchors.right: parent.right
                    spacing: 6
                    Text {
                        text: root.model.addedText
                        textFormat: Text.PlainText
                        font.family: Theme.monoFamily
                        font.pixelSize: 11
                        color: Theme.green
                    }
                    Text {
                        text: root.model.deletedText
                        textFormat: Text.PlainText
                        font.family: Theme.monoFamily
                        font.pixelSize: 11
                        color: Theme.delText
                    }
                }
            }
        }

        // The form
        Column {
            id: form
            objectName: "deliverForm"
            width: parent.width
            spacing: 18
            visible: root.inForm

            Column {
                width: parent.width
                spacing: 8
                Text {
                    text: "Como"
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    color: Theme.text4
                }
                Row {
                    width: parent.width
                    spacing: 10
                    DeliverModeCard {
                        objectName: "deliverModeMerge"
                        width: (parent.width - 10) / 2
                        symbol: "arrow.triangle.merge"
                        title: root.model.mergeTitle
                        subtitle: "merge no seu checkout, sem enviar nada"
                        selected: root.model.mode === "merge"
                        onClicked: root.model.mode = "merge"
                    }
                    DeliverModeCard {
                        objectName: "deliverModePullRequest"
                        width: (parent.width - 10) / 2
                        symbol: "arrow.up.forward.app"
                        title: "Abrir PR"
                        subtitle: root.model.pullRequestSubtitle
                        selected: root.model.mode === "pullRequest"
                        enabled: root.model.pullRequestEnabled
                        onClicked: root.model.mode = "pullRequest"
                    }
                }
            }

            Column {
                width: parent.width
                spacing: 8
                Text {
                    objectName: "deliverMessageLabel"
                    text: root.model.messageLabel
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    color: Theme.text4
                }
                Rectangle {
                    width: parent.width
                    height: 110
                    radius: 10
                    color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.05)
                    border.width: 1
                    border.color: Theme.hairline
                    ScrollView {
                        anchors.fill: parent
                        anchors.margins: 2
                        TextArea {
                            id: message
                            objectName: "deliverMessage"
                            text: root.model.message
                            onTextChanged: if (text !== root.model.message) root.model.message = text
                            textFormat: TextEdit.PlainText
                            wrapMode: TextEdit.Wrap
                            focus: true
                            font.family: Theme.fontFamily
                            font.pixelSize: 12
                            color: Theme.text
                            background: null
                            Accessible.name: root.model.messageLabel
                        }
                    }
                    // The field's ring goes round its box: the scrolling view would cut it.
                    FocusRing {
                        objectName: "focusRing"
                        anchors.fill: parent
                        shapeRadius: (parent as Rectangle)?.radius ?? 0
                        control: message
                    }
                }
            }

            Text {
                objectName: "deliverChecking"
                width: parent.width
                visible: root.model.checking
                text: root.model.checkingText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: Theme.text3
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            DeliveryWarningsBox {
                objectName: "deliverWarnings"
                width: parent.width
                warnings: root.model.warnings
                acknowledged: root.model.acknowledged
                onAcknowledgedEdited: (value) => root.model.acknowledged = value
            }

            Column {
                width: parent.width
                spacing: 4
                visible: root.model.shotsShown
                CheckBox {
                    objectName: "deliverIncludeShots"
                    text: "Incluir fotos das telas no PR"
                    checked: root.model.includeShots
                    onToggled: root.model.includeShots = checked
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    palette.windowText: Theme.text3
                    Accessible.name: text
                }
                Text {
                    objectName: "deliverShotsText"
                    x: 20
                    width: parent.width - 20
                    text: root.model.shotsText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                    color: Theme.text4
                }
            }

            CheckBox {
                objectName: "deliverArchive"
                text: "Arquivar a tarefa depois"
                checked: root.model.archiveAfter
                onToggled: root.model.archiveAfter = checked
                font.family: Theme.fontFamily
                font.pixelSize: 12
                palette.windowText: Theme.text3
                Accessible.name: text
            }

            TextEdit {
                objectName: "deliverFailure"
                width: parent.width
                visible: text.length > 0
                readOnly: true
                selectByMouse: true
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                text: root.model.failureText
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: Theme.delText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            Item {
                width: parent.width
                height: Math.max(explanation.implicitHeight, buttons.height)
                Text {
                    id: explanation
                    objectName: "deliverExplanation"
                    anchors.left: parent.left
                    anchors.right: buttons.left
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.model.explanation
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                    color: Theme.text4
                }
                Row {
                    id: buttons
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    CapsuleButton {
                        objectName: "deliverCancel"
                        kind: "secondary"
                        text: "Cancelar"
                        onClicked: root.closeRequested()
                    }
                    CapsuleButton {
                        id: runButton
                        objectName: "deliverRun"
                        kind: "approve"
                        text: root.model.runLabel
                        // Nothing to deliver: no "Juntar" is offered, the
                        // explanation beside says why.
                        visible: !root.model.nothingToDeliver
                        enabled: root.model.canRun
                        ToolTip.visible: hovered && !enabled && root.model.runDisabledReason.length > 0
                        ToolTip.text: root.model.runDisabledReason
                        Accessible.description: root.model.runDisabledReason
                        // While it runs, a spinner in place of the words.
                        contentItem: Text {
                            text: runButton.text
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignHCenter
                            font: runButton.font
                            color: root.model.working ? "transparent" : Theme.text
                            BusyIndicator {
                                objectName: "deliverRunning"
                                anchors.centerIn: parent
                                width: 16
                                height: 16
                                visible: root.model.working
                                running: visible
                            }
                        }
                        onClicked: root.model.run()
                    }
                }
            }
        }

        DeliverConflictView {
            objectName: "deliverConflict"
            width: parent.width
            visible: root.model.state === "conflict"
            model: root.model
        }

        // Reads the conflicted files afresh each time it is shown.
        ConflictResolver {
            objectName: "deliverResolver"
            width: parent.width
            visible: root.model.state === "resolving"
            active: visible
            taskId: root.model.taskId
            repo: root.model.projectPath
            files: root.model.conflictFiles
            target: root.model.conflictTarget
            archive: root.model.archiveAfter
            onDone: (finished) => root.model.resolverDone(finished)
        }
    }
}
