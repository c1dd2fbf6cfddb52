import QtQuick
import QtQuick.Controls
import Varnel.Design
import Varnel.Screens

// What an empty task tab shows: the copy's site is starting, or can be
// started here, or an address can be typed above.
Rectangle {
    id: root

    property TaskBrowserPaneModel model

    radius: 10
    color: Theme.panel

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 56, 420)
        spacing: 12

        SymbolIcon {
            symbol: "globe"
            size: 30
            color: Theme.text3
            anchors.horizontalCenter: parent.horizontalCenter
        }
        Text {
            objectName: "emptyTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.model ? root.model.emptyTitle : ""
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.family: Theme.fontFamily
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: Theme.text
        }
        Text {
            objectName: "emptyExplanation"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.model ? root.model.emptyExplanation : ""
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.text3
        }
        BusyIndicator {
            objectName: "emptySpinner"
            visible: root.model !== null && root.model.emptyAction === "spinner"
            running: visible
            width: 22
            height: 22
            Accessible.name: "Subindo o site da cópia"
            anchors.horizontalCenter: parent.horizontalCenter
        }
        CapsuleButton {
            objectName: "startSiteButton"
            visible: root.model !== null && root.model.emptyAction === "start"
            kind: "primary"
            text: root.model ? root.model.startText : ""
            Accessible.name: text
            anchors.horizontalCenter: parent.horizontalCenter
            onClicked: root.model.startSite()
            contentItem: Row {
                spacing: 6
                SymbolIcon {
                    symbol: "play.fill"
                    size: 11
                    color: Theme.text
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    text: root.model ? root.model.startText : ""
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    font.weight: Font.Medium
                    color: Theme.text
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
    }
}
