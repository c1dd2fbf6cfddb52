import QtQuick
import Varnel.Design
import Varnel.Screens

// Over a comparison that worked before: the reload failed, why, and a way
// to try again. The older comparison stays below it.
Rectangle {
    id: root

    required property CompareModel model

    objectName: "compareNotice"
    implicitHeight: Math.max(words.implicitHeight, retry.implicitHeight) + 16
    radius: 10
    color: Qt.rgba(Theme.amber.r, Theme.amber.g, Theme.amber.b, 0.12)
    border.width: 1
    border.color: Qt.rgba(Theme.amber.r, Theme.amber.g, Theme.amber.b, 0.35)

    SymbolIcon {
        id: glyph
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        symbol: "exclamationmark.triangle"
        size: 13
        color: Theme.amber
    }
    Text {
        id: words
        objectName: "compareNoticeText"
        anchors.left: glyph.right
        anchors.leftMargin: 8
        anchors.right: retry.left
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        text: root.model.failureTitle + ". " + root.model.failureMessage
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        maximumLineCount: 3
        elide: Text.ElideRight
        font.family: Theme.fontFamily
        font.pixelSize: 12
        color: Theme.text2
    }
    CapsuleButton {
        id: retry
        objectName: "compareNoticeRetry"
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: "Tentar de novo"
        enabled: !root.model.loading
        onClicked: root.model.retry()
    }
}
