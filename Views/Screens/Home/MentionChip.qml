import QtQuick
import Varnel.Design

// One agent a mention of the request points to, with its maker's mark. An
// ambiguous mention (several accounts of one agent) shows in amber with a
// small chevron; a removable chip ends with a cross.
Rectangle {
    id: root

    property string kind: "claude"
    property string name
    property bool ambiguous: false
    property bool removable: false
    signal removed()

    implicitWidth: row.implicitWidth + 7 + (removable ? 4 : 8)
    implicitHeight: 22
    radius: height / 2
    color: Theme.selected
    Accessible.role: Accessible.StaticText
    Accessible.name: name

    Row {
        id: row
        x: 7
        anchors.verticalCenter: parent.verticalCenter
        spacing: 5
        BrandLogo {
            anchors.verticalCenter: parent.verticalCenter
            agent: root.kind
            size: 11
        }
        Text {
            objectName: "mentionChipName"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, 200)
            text: root.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: Theme.fontFamily
            font.pixelSize: 12
            font.weight: Font.Medium
            color: root.ambiguous ? Theme.amber : Theme.text2
        }
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.ambiguous
            symbol: "chevron.down"
            size: 7
            font.weight: Font.Bold
            color: Theme.text4
        }
        RemoveButton {
            objectName: "mentionChipRemove"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.removable
            text: "Tirar " + root.name
            onClicked: root.removed()
        }
    }
}
