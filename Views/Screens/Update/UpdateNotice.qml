import QtQuick
import Varnel.Design
import Varnel.Screens

// The sidebar's card while a release waits to be installed: "Versão X
// disponível" over "Clique para instalar"; a click anywhere on it opens
// the update sheet. It takes no space while nothing is announced.
Item {
    id: notice

    readonly property UpdateSheetModel model: UpdateSheetModel {}
    readonly property bool shown: model.noticeShown

    objectName: "updateNotice"
    implicitHeight: shown ? card.height + 6 : 0
    visible: opacity > 0
    opacity: shown ? 1 : 0
    clip: true
    Behavior on opacity { MotionAnimation { motion: Motion.easeOut(0.25) } }
    Behavior on implicitHeight { MotionAnimation { motion: Motion.easeOut(0.25) } }

    PressButton {
        id: card
        objectName: "updateNoticeCard"
        x: 10
        y: notice.shown ? 6 : 12
        width: notice.width - 20
        leftPadding: 10
        rightPadding: 10
        topPadding: 8
        bottomPadding: 8
        height: implicitContentHeight + topPadding + bottomPadding
        Accessible.name: notice.model.noticeTitle
        onClicked: notice.model.openSheet()
        Behavior on y { MotionAnimation { motion: Motion.easeOut(0.25) } }
        background: Rectangle {
            radius: 10
            color: Theme.well
        }
        contentItem: Row {
            spacing: 8
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "arrow.down.circle.fill"
                size: 14
                color: Theme.accent
            }
            Column {
                spacing: 1
                Text {
                    text: notice.model.noticeTitle
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: Theme.text
                }
                Text {
                    text: "Clique para instalar"
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                    color: Theme.text3
                }
            }
        }
    }
}
