import QtQuick
import QtQuick.Controls
import Varnel.Design

// A multi-line monospaced editor of the project settings, of a fixed height.
Rectangle {
    id: root

    required property string label
    property alias text: area.text
    property alias editorName: area.objectName
    signal edited(string text)

    width: parent ? parent.width : 0
    radius: 8
    color: Theme.well
    ScrollView {
        anchors.fill: parent
        anchors.margins: 6
        TextArea {
            id: area
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            font.family: Theme.monoFamily
            font.pixelSize: 11
            color: Theme.text
            selectByMouse: true
            selectionColor: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.35)
            selectedTextColor: Theme.text
            padding: 0
            background: null
            Accessible.name: root.label
            onTextChanged: if (activeFocus) root.edited(text)
            // Rules and memory are lines, never tabs: Tab and Shift+Tab go on
            // to the next control, as in every one-line field of the sheet.
            Keys.onTabPressed: area.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
            Keys.onBacktabPressed: area.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
        }
    }
    // The field's ring goes round its box: the scrolling view would cut it.
    FocusRing {
        objectName: "focusRing"
        anchors.fill: parent
        shapeRadius: (parent as Rectangle)?.radius ?? 0
        control: area
    }
}
