import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// The browser's further actions behind "…": the address in the default
// browser or on the clipboard, the page inspector, the accessibility audit
// and, on a task's tab, the wipe of its cookies and data, asked first.
AbstractButton {
    id: root

    required property BrowserToolbarModel model

    implicitWidth: 28
    implicitHeight: 28
    hoverEnabled: true
    Accessible.name: model.moreName
    onClicked: menu.popup(root, 0, root.height)

    background: Rectangle {
        radius: width / 2
        color: root.hovered ? Theme.hover : "transparent"
    }
    contentItem: SymbolIcon {
        symbol: "ellipsis"
        size: 13
        font.weight: Font.DemiBold
        color: Theme.text3
    }

    // An entry the tab does not offer takes no room. Its height follows
    // `offered`, not `visible`: items read as not visible while the menu is
    // closed, and a height taken from that would open the menu empty.
    component Entry: MenuItem {
        property bool offered: true
        visible: offered
        height: offered ? implicitHeight : 0
        Accessible.name: text
    }
    component Divider: MenuSeparator {
        property bool offered: true
        visible: offered
        height: offered ? implicitHeight : 0
    }

    Menu {
        id: menu
        objectName: "moreMenu"

        Entry {
            objectName: "openExternally"
            text: root.model.openExternallyText
            offered: root.model.hasAddress
            onTriggered: root.model.openExternally()
        }
        Entry {
            objectName: "copyAddress"
            text: root.model.copyAddressText
            offered: root.model.hasAddress
            onTriggered: root.model.copyAddress()
        }
        Divider {
            objectName: "addressDivider"
            offered: root.model.hasAddress
        }
        Entry {
            objectName: "inspectPage"
            text: root.model.inspectText
            onTriggered: root.model.inspect()
        }
        Entry {
            objectName: "checkAccessibility"
            text: root.model.checkText
            enabled: root.model.hasAddress
            onTriggered: root.model.checkAccessibility()
        }
        Divider {
            objectName: "wipeDivider"
            offered: root.model.canWipe
        }
        Entry {
            objectName: "wipeData"
            text: root.model.wipeText
            offered: root.model.canWipe
            onTriggered: confirm.open()
        }
    }

    ConfirmDialog {
        id: confirm
        objectName: "wipeConfirm"
        namePrefix: "wipe"
        title: root.model.wipeQuestion
        message: root.model.wipeMessage
        actionText: root.model.wipeAction
        destructive: true
        onAccepted: root.model.clearData()
    }

    FocusRing {
        objectName: "focusRing"
        anchors.fill: parent
        shapeRadius: (root.background as Rectangle)?.radius ?? 0
        visible: root.visualFocus
    }
}
