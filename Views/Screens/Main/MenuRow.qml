import QtQuick
import QtQuick.Controls
import Varnel.Design

// One item of a menu: its label, its keys at the trailing edge, and a
// check mark for the items that carry one. Choosing it triggers the row.
MenuItem {
    id: root

    required property var entry
    required property var items

    text: entry.label
    enabled: entry.available
    checkable: entry.toggles
    checked: entry.marked
    Accessible.name: entry.label
    onTriggered: items.trigger(entry.index)

    contentItem: Item {
        implicitWidth: labelText.implicitWidth + keysText.implicitWidth + 32
        implicitHeight: labelText.implicitHeight
        Text {
            id: labelText
            anchors.verticalCenter: parent.verticalCenter
            anchors.left: parent.left
            anchors.leftMargin: root.checkable && root.indicator ? root.indicator.width + 6 : 0
            text: root.entry.label
            font: root.font
            color: root.enabled ? Theme.text : Theme.text4
        }
        Text {
            id: keysText
            anchors.verticalCenter: parent.verticalCenter
            anchors.right: parent.right
            text: root.entry.keys
            font: root.font
            color: Theme.text4
        }
    }
}
