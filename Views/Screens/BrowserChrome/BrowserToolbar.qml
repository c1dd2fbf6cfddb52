import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel.Design
import Varnel.Screens

// The row of controls above a browser page. It keeps nothing of its own:
// each control reads the tab or the store through the model and redraws
// when they change. The navigation buttons and the address field are made
// by the host and placed in their slot (navigationItems). For a task's tab
// the toolbar places the recording control and the flows menu itself; a
// host may add items beside them (recordItems, flowsItems).
RowLayout {
    id: root

    // The tab whose page the toolbar drives (a BrowserTab).
    property QtObject tab
    // The task whose pane shows the toolbar; "" for a general tab.
    property string taskId
    // The host's console flag; the toolbar flips it.
    property bool showConsole
    // Whether the row begins with the navigation buttons and address field.
    property bool navigation
    property alias navigationItems: navigationSlot.data
    property alias recordItems: recordSlot.data
    property alias flowsItems: flowsSlot.data
    readonly property BrowserToolbarModel model: toolbar

    BrowserToolbarModel {
        id: toolbar
        tab: root.tab
        taskId: root.taskId
        showConsole: root.showConsole
    }

    spacing: 6

    // Every control keeps its natural width; only the address field gives
    // way. Where even then the row is too narrow, the preview button shows
    // its symbol alone.
    readonly property real fullNeeds: (root.navigation ? navigationSlot.implicitWidth : 0) + previewButton.fullWidth
                                      + (flowControls.visible ? flowControls.implicitWidth : 0)
                                      + deviceButton.implicitWidth + pickerButton.implicitWidth
                                      + consoleButton.implicitWidth + askButton.implicitWidth
                                      + moreButton.implicitWidth + 8 * root.spacing
    readonly property bool narrow: previewButton.visible && root.width < root.fullNeeds

    RowLayout {
        id: navigationSlot
        objectName: "navigationSlot"
        visible: root.navigation
        spacing: 6
        Layout.fillWidth: true
    }
    Item {
        objectName: "toolbarSpacer"
        visible: !root.navigation
        Layout.fillWidth: true
        implicitHeight: 1
    }

    PreviewButton {
        id: previewButton
        objectName: "previewButton"
        // A general tab, or a task no longer in the store, has none.
        taskId: toolbar.taskShown ? root.taskId : ""
        compactForm: root.narrow
        Layout.alignment: Qt.AlignVCenter
        Layout.minimumWidth: implicitWidth
    }
    Row {
        id: flowControls
        objectName: "flowControls"
        visible: toolbar.taskShown
        spacing: 0
        Layout.alignment: Qt.AlignVCenter
        Layout.minimumWidth: implicitWidth
        Row {
            id: recordSlot
            objectName: "recordSlot"
            RecordFlowControls {
                objectName: "recordFlowControls"
                tab: toolbar.taskShown ? root.tab : null
                taskId: toolbar.taskShown ? root.taskId : ""
            }
        }
        Row {
            id: flowsSlot
            objectName: "flowsSlot"
            visible: !toolbar.recording
            FlowsMenu {
                taskId: toolbar.taskShown ? root.taskId : ""
            }
        }
    }

    DeviceMenuButton {
        id: deviceButton
        objectName: "deviceMenuButton"
        model: toolbar
        Layout.alignment: Qt.AlignVCenter
        Layout.minimumWidth: implicitWidth
    }

    IconButton {
        id: pickerButton
        objectName: "pickerButton"
        symbol: toolbar.pickerSymbol
        help: toolbar.pickerHelp
        size: 28
        enabled: toolbar.hasAddress
        opacity: enabled ? 1 : 0.4
        Layout.alignment: Qt.AlignVCenter
        Layout.minimumWidth: implicitWidth
        background: Rectangle {
            radius: width / 2
            color: toolbar.picking ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.22)
                 : pickerButton.hovered ? Theme.hover : "transparent"
        }
        onClicked: toolbar.togglePicking()
    }

    ConsoleButton {
        id: consoleButton
        objectName: "consoleButton"
        model: toolbar
        shown: root.showConsole
        Layout.alignment: Qt.AlignVCenter
        Layout.minimumWidth: implicitWidth
        onToggled: root.showConsole = !root.showConsole
    }

    CapsuleButton {
        id: askButton
        objectName: "askButton"
        kind: "secondary"
        text: toolbar.askText
        enabled: toolbar.hasAddress
        font.pixelSize: 11
        topPadding: 5
        bottomPadding: 5
        leftPadding: 11
        rightPadding: 12
        Accessible.name: text
        Accessible.description: toolbar.askHelp
        ToolTip.visible: hovered
        ToolTip.delay: 600
        ToolTip.text: toolbar.askHelp
        Layout.alignment: Qt.AlignVCenter
        Layout.minimumWidth: implicitWidth
        onClicked: toolbar.ask()
        contentItem: Row {
            spacing: 5
            SymbolIcon {
                symbol: "bubble.left.and.text.bubble.right"
                size: 11
                color: Theme.text
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                text: askButton.text
                textFormat: Text.PlainText
                font: askButton.font
                color: Theme.text
                maximumLineCount: 1
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }

    MoreActionsButton {
        id: moreButton
        objectName: "moreActionsButton"
        model: toolbar
        Layout.alignment: Qt.AlignVCenter
        Layout.minimumWidth: implicitWidth
    }
}
