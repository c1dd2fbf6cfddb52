import QtQuick
import Varnel.Design

// The heading row of a section of the Maestro's inspector: the title, and at
// the row's end whatever the section puts inside (a count, a switch). With
// nothing inside the row is the title alone.
//
//     SectionTitle { title: "Plano"; MetaLine { parts: [...]; size: 10.5 } }
Item {
    id: root

    property string title
    // The trailing view(s), declared inside.
    default property alias trailing: trailingSlot.data

    implicitWidth: titleText.implicitWidth + 8 + trailingSlot.childrenRect.width
    implicitHeight: Math.max(titleText.implicitHeight, trailingSlot.childrenRect.height)

    Text {
        id: titleText
        objectName: "sectionTitle"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, root.width - trailingSlot.childrenRect.width - 8)
        text: root.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.family: Theme.fontFamily
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: Theme.text2
        Accessible.role: Accessible.Heading
        Accessible.name: root.title
    }

    Item {
        id: trailingSlot
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }
}
