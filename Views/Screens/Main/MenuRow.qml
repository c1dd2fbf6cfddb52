import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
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

    contentItem: RowLayout {
        spacing: 24
        Text {
            Layout.fillWidth: true
            Layout.leftMargin: root.checkable && root.indicator ? root.indicator.width + 6 : 0
            text: root.entry.label
            textFormat: Text.PlainText
            font: root.font
            color: root.enabled ? Theme.text : Theme.text4
        }
        Text {
            text: root.entry.keys
            textFormat: Text.PlainText
            font: root.font
            color: Theme.text4
        }
    }
}
