pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The sync popover: the project, its branch and upstream, what their state
// means, the outcome of the last push or pull, and the buttons to push, pull
// and open the repository's page.
Item {
    id: root

    property string projectId
    readonly property GitSyncPopoverModel model: GitSyncPopoverModel { projectId: root.projectId }

    implicitWidth: 320
    implicitHeight: column.implicitHeight + 28

    // A button whose tooltip also shows while it is disabled.
    component HelpedButton: Item {
        id: helped
        property alias text: button.text
        property alias kind: button.kind
        property alias buttonName: button.objectName
        property bool allowed: true
        property string help
        signal activated()
        implicitWidth: button.implicitWidth
        implicitHeight: button.implicitHeight
        CapsuleButton {
            id: button
            anchors.fill: parent
            enabled: helped.allowed
            Accessible.role: Accessible.Button
            Accessible.description: helped.help
            onClicked: helped.activated()
        }
        HoverHandler { id: hover }
        ToolTip.visible: hover.hovered && helped.help.length > 0
        ToolTip.delay: 600
        ToolTip.text: helped.help
    }

    Column {
        id: column
        x: 14
        y: 14
        width: root.width - 28
        spacing: 12

        Row {
            id: header
            width: column.width
            spacing: 6
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "arrow.triangle.2.circlepath"
                size: 13
                color: Theme.text3
            }
            Text {
                id: name
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, header.width * 0.5)
                text: root.model.projectName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: Theme.text
            }
            Text {
                objectName: "syncBranchLine"
                visible: root.model.hasStatus
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(0, Math.min(implicitWidth, header.width - name.width - 13 - 12))
                text: root.model.branchLine
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                maximumLineCount: 1
                font.family: Theme.monoFamily
                font.pixelSize: 11
                color: Theme.text4
            }
        }

        Text {
            objectName: "syncExplanation"
            width: column.width
            text: root.model.explanation
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: root.model.hasStatus ? Theme.text2 : Theme.text3
        }

        Row {
            objectName: "syncWorking"
            visible: root.model.activity === "working"
            spacing: 6
            BusyIndicator {
                anchors.verticalCenter: parent.verticalCenter
                width: 16
                height: 16
                padding: 0
                running: parent.visible
                Accessible.name: root.model.activityText
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: root.model.activityText
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 11
                color: Theme.text3
            }
        }

        TextEdit {
            objectName: "syncError"
            visible: root.model.activity === "error"
            width: column.width
            // At most eight lines; the rest can still be selected and copied.
            height: Math.min(implicitHeight, errorMetrics.lineSpacing * 8)
            clip: true
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            text: visible ? root.model.activityText : ""
            textFormat: TextEdit.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 11
            color: Theme.delText
            selectionColor: Theme.selected
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            FontMetrics { id: errorMetrics; font.family: Theme.fontFamily; font.pixelSize: 11 }
        }

        Row {
            objectName: "syncDone"
            visible: root.model.activity === "done"
            spacing: 5
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "checkmark.circle.fill"
                size: 12
                color: Theme.green
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: root.model.activityText
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 11
                color: Theme.green
            }
        }

        Item {
            visible: root.model.hasStatus
            width: column.width
            height: actions.implicitHeight
            Row {
                id: actions
                spacing: 8
                HelpedButton {
                    buttonName: "syncPush"
                    text: "Enviar"
                    kind: "primary"
                    allowed: root.model.pushEnabled
                    help: root.model.pushHelp
                    onActivated: root.model.push()
                }
                HelpedButton {
                    buttonName: "syncPull"
                    text: "Puxar"
                    kind: "secondary"
                    allowed: root.model.pullEnabled
                    help: root.model.pullHelp
                    onActivated: root.model.pull()
                }
            }
            CapsuleButton {
                objectName: "syncOpenPage"
                visible: root.model.canOpenPage
                anchors.right: parent.right
                text: root.model.openLabel
                kind: "secondary"
                Accessible.role: Accessible.Button
                onClicked: root.model.openPage()
            }
        }
    }
}
