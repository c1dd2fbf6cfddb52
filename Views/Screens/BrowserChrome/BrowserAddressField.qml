import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The address capsule of a tab: a status symbol, the editable address and
// the load's progress. Return opens what was typed; Escape brings the page's
// address back. The page never overwrites what the person is typing.
Item {
    id: root

    property string tabId
    property string taskId
    // A glass capsule (no fill) instead of a filled one.
    property bool glass: true

    implicitWidth: 320
    implicitHeight: 30

    BrowserAddressModel {
        id: address
        tabId: root.tabId
        taskId: root.taskId
        onReleased: field.focus = false
        // The person's typing replaced the field's binding: the model's
        // text (the page's address) is set again whenever it changes.
        onTextChanged: {
            if (field.text !== address.text)
                field.text = address.text
        }
    }

    Rectangle {
        id: capsule
        anchors.fill: parent
        radius: height / 2
        color: root.glass ? Qt.rgba(Theme.text.r, Theme.text.g, Theme.text.b, 0.05) : Theme.well
        border.width: 1
        border.color: address.editing ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.6)
                                      : root.glass ? Qt.rgba(Theme.text.r, Theme.text.g, Theme.text.b, 0.08)
                                                   : Theme.hairline
    }

    SymbolIcon {
        id: status
        objectName: "addressSymbol"
        x: 11
        anchors.verticalCenter: parent.verticalCenter
        symbol: address.symbol
        size: 10
        font.weight: Font.DemiBold
        color: Theme.text4
    }
    TextField {
        id: field
        objectName: "addressField"
        anchors.left: status.right
        anchors.leftMargin: 7
        anchors.right: spinner.visible ? spinner.left : parent.right
        anchors.rightMargin: spinner.visible ? 7 : 11
        anchors.verticalCenter: parent.verticalCenter
        text: address.text
        onTextEdited: address.text = text
        placeholderText: address.placeholder
        placeholderTextColor: Theme.text4
        font.family: Theme.fontFamily
        font.pointSize: 12.5 * 0.75
        color: Theme.text
        selectByMouse: true
        background: Item {}
        leftPadding: 0
        rightPadding: 0
        topPadding: 0
        bottomPadding: 0
        Accessible.name: address.placeholder
        onActiveFocusChanged: address.editing = activeFocus
        Keys.onReturnPressed: address.go()
        Keys.onEnterPressed: address.go()
        Keys.onEscapePressed: address.revert()

        FocusRing {
            objectName: "focusRing"
            anchors.fill: parent
            shapeRadius: (field.background as Rectangle)?.radius ?? 0
            control: field
        }
    }
    BusyIndicator {
        id: spinner
        objectName: "addressSpinner"
        anchors.right: parent.right
        anchors.rightMargin: 11
        anchors.verticalCenter: parent.verticalCenter
        width: 12
        height: 12
        padding: 0
        visible: address.loading
        running: address.loading
        Accessible.name: "Carregando"
    }

    // The load's progress along the bottom edge.
    Item {
        objectName: "addressProgress"
        x: 14
        width: parent.width - 28
        height: 2
        anchors.bottom: parent.bottom
        opacity: address.loading ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.OutQuad } }
        Rectangle {
            height: parent.height
            radius: 1
            width: parent.width * address.progress
            color: Theme.accent
            Behavior on width { NumberAnimation { duration: 200; easing.type: Easing.OutQuad } }
        }
    }
}
