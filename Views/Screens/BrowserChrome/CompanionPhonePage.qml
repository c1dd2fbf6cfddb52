import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The phone-size copy of a tab's page, on the tab's own cookies and
// storage: it opens the tab's address when it appears and whenever that
// address changes, and otherwise goes its own way.
Item {
    id: root

    property string tabId
    property string taskId
    property color backdrop: Theme.panel
    // Off: no copy is made and none is shown (a copy made before is kept).
    property bool active: true

    CompanionModel {
        id: copy
        tabId: root.active ? root.tabId : ""
        taskId: root.active ? root.taskId : ""
    }

    BrowserSurface {
        id: surface
        objectName: "companionSurface"
        anchors.fill: parent
        tabId: root.active ? root.tabId : ""
        taskId: root.active ? root.taskId : ""
        companion: true
    }
    PageCorners {
        anchors.fill: parent
        radius: 10
        backdrop: root.backdrop
    }
    Text {
        objectName: "companionHint"
        visible: copy.hintShown
        anchors.horizontalCenter: parent.horizontalCenter
        y: 40
        width: parent.width - 24
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        text: copy.hint
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pointSize: 11.5 * 0.75
        color: Theme.text4
    }
    HoverHandler { id: hover }
    ToolTip.visible: hover.hovered
    ToolTip.delay: 600
    ToolTip.text: copy.help
}
