import QtQuick
import QtQuick.Controls
import Varnel.Design

// One way to deliver: its symbol and title over a short subtitle; the whole
// card is the click target.
AbstractButton {
    id: root

    property string symbol
    property string title
    property string subtitle
    property bool selected: false

    leftPadding: 12
    rightPadding: 12
    topPadding: 10
    bottomPadding: 10
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    hoverEnabled: true
    opacity: enabled ? 1 : 0.45
    Accessible.role: Accessible.RadioButton
    Accessible.name: title
    Accessible.description: subtitle
    Accessible.checkable: true
    Accessible.checked: selected

    background: Rectangle {
        radius: 12
        color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, root.selected ? 0.09 : 0.03)
        border.width: 1
        border.color: root.selected ? Qt.rgba(Theme.green.r, Theme.green.g, Theme.green.b, 0.6) : Theme.hairline
    }

    contentItem: Column {
        spacing: 3
        Row {
            spacing: 6
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                symbol: root.symbol
                size: 12
                color: root.selected ? Theme.text : Theme.text2
            }
            Text {
                text: root.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                width: Math.min(implicitWidth, root.availableWidth - 20)
                font.family: Theme.fontFamily
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: root.selected ? Theme.text : Theme.text2
            }
        }
        Text {
            width: root.availableWidth
            text: root.subtitle
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: 11
            color: Theme.text4
        }
    }

    FocusRing {
        objectName: "focusRing"
        anchors.fill: parent
        shapeRadius: (root.background as Rectangle)?.radius ?? 0
        visible: root.visualFocus
    }
}
