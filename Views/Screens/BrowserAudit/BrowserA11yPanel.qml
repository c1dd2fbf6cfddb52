pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel.Design
import Varnel.Screens

// The accessibility findings of a browser tab, in a low card under its page:
// a header with the count and the actions, then one row per finding. It
// shows while the tab holds a check's result (or its check got no answer)
// and comes up from the bottom edge as it fades in.
Rectangle {
    id: root

    // The BrowserTab whose findings are shown.
    property QtObject tab
    // The task whose agent can receive them; empty in the general browser.
    property string taskId
    readonly property alias model: audit

    implicitHeight: 170
    radius: 10
    color: Theme.well
    border.width: 1
    border.color: Theme.hairline
    clip: true
    opacity: audit.shown ? 1 : 0
    visible: opacity > 0
    transform: Translate {
        y: audit.shown ? 0 : root.height
        Behavior on y { MotionAnimation { motion: Motion.gentle } }
    }
    Behavior on opacity { MotionAnimation { motion: Motion.gentle } }

    A11yPanelModel {
        id: audit
        tab: root.tab
        taskId: root.taskId
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 1
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.topMargin: 6
            Layout.bottomMargin: 6
            spacing: 8

            Text {
                text: audit.title
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 11
                font.weight: Font.DemiBold
                color: Theme.text3
            }
            Text {
                objectName: "a11yCount"
                text: audit.countText
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pointSize: 10.5 * 0.75
                font.weight: Font.Medium
                color: audit.tone === "ok" ? Theme.green : audit.tone === "warning" ? Theme.amber : Theme.delText
            }
            Item { Layout.fillWidth: true }
            CapsuleButton {
                id: sendButton
                objectName: "a11ySend"
                visible: audit.canSend
                enabled: !audit.sending
                kind: "quiet"
                text: audit.sendTitle
                font.pixelSize: 11
                topPadding: 3
                bottomPadding: 3
                leftPadding: 10
                rightPadding: 10
                onClicked: audit.send()
                // The label keeps the button's size while a spinner takes
                // its place.
                contentItem: Text {
                    text: sendButton.text
                    textFormat: Text.PlainText
                    font: sendButton.font
                    color: audit.sending ? "transparent" : Theme.text
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter

                    BusyIndicator {
                        objectName: "a11ySending"
                        anchors.centerIn: parent
                        width: 14
                        height: 14
                        visible: audit.sending
                        running: visible
                    }
                }
            }
            CapsuleButton {
                objectName: "a11yClose"
                kind: "quiet"
                text: audit.closeTitle
                font.pixelSize: 11
                topPadding: 3
                bottomPadding: 3
                leftPadding: 10
                rightPadding: 10
                onClicked: audit.close()
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Theme.hairline
        }

        ListView {
            id: rows
            objectName: "a11yRows"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: audit
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }

            delegate: Rectangle {
                id: finding
                required property string message
                required property string selector
                required property bool error
                required property string symbol
                objectName: "a11yRow"
                width: rows.width
                implicitHeight: line.implicitHeight + 6
                color: finding.error ? Qt.rgba(Theme.delText.r, Theme.delText.g, Theme.delText.b, 0.07) : "transparent"

                RowLayout {
                    id: line
                    x: 12
                    y: 3
                    width: parent.width - 24
                    spacing: 8

                    SymbolIcon {
                        Layout.preferredWidth: 12
                        Layout.alignment: Qt.AlignTop
                        Layout.topMargin: 2
                        symbol: finding.symbol
                        size: 9
                        color: finding.error ? Theme.delText : Theme.amber
                    }
                    TextEdit {
                        objectName: "a11yMessage"
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignTop
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        textFormat: TextEdit.PlainText
                        text: finding.message
                        font.family: Theme.fontFamily
                        font.pointSize: 11.5 * 0.75
                        color: finding.error ? Theme.delText : Theme.text2
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    TextMetrics {
                        id: shortened
                        font.family: Theme.monoFamily
                        font.pointSize: 10.5 * 0.75
                        text: finding.selector
                        elide: Text.ElideMiddle
                        elideWidth: line.width * 0.4
                    }
                    TextEdit {
                        objectName: "a11ySelector"
                        visible: finding.selector !== ""
                        Layout.alignment: Qt.AlignTop
                        Layout.topMargin: 1
                        readOnly: true
                        selectByMouse: true
                        textFormat: TextEdit.PlainText
                        text: shortened.elidedText
                        font: shortened.font
                        color: Theme.text4
                        Accessible.role: Accessible.StaticText
                        Accessible.name: finding.selector
                    }
                }
            }
        }
    }

    Text {
        objectName: "a11yNote"
        visible: audit.note !== ""
        x: 13
        y: 40
        width: root.width - 26
        text: audit.note
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.fontFamily
        font.pixelSize: 11
        color: Theme.text4
    }
}
