import QtQuick
import Varnel.Design
import Varnel.Screens

// Away from home without Tailscale access yet: finding Tailscale, and
// turning its peers on, or where to get it.
Rectangle {
    id: root

    required property PhoneSheetModel model

    implicitHeight: column.implicitHeight + 28
    radius: 12
    color: Theme.well

    Column {
        id: column
        x: 14
        y: 14
        width: parent.width - 28
        spacing: 10

        PhoneStatusLine {
            width: parent.width
            title: root.model.setupTitle
            detail: root.model.setupDetail
            tone: root.model.setupTone
        }
        CapsuleButton {
            objectName: "phoneAcceptTailscale"
            visible: root.model.setupCanAccept
            kind: "primary"
            text: "Aceitar pelo Tailscale"
            onClicked: root.model.acceptTailscale()
        }
        Text {
            objectName: "phoneDownload"
            visible: root.model.setupShowsLink
            text: root.model.downloadLabel
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 12
            font.underline: true
            color: Theme.accent
            Accessible.role: Accessible.Link
            Accessible.name: text
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.model.openDownload()
            }
        }
    }
}
