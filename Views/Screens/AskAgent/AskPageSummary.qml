import QtQuick
import Varnel.Design
import Varnel.Screens

// What the page is: the picked element's picture when there is one, then
// the page's title and address, the element's selector and its text.
Row {
    id: root

    required property AskAgentModel model

    objectName: "askSummary"
    spacing: 12

    Item {
        objectName: "askShot"
        visible: root.model.shotSize.width > 0
        width: root.model.shotSize.width
        height: root.model.shotSize.height

        Image {
            anchors.fill: parent
            source: root.model.shot
            cache: false
            fillMode: Image.Stretch
            smooth: true
        }
        // The corners outside the rounded shape take the sheet's colour
        // (the software scene graph cannot mask).
        Rectangle {
            anchors.fill: parent
            anchors.margins: -4
            radius: 12
            color: "transparent"
            border.width: 4
            border.color: Theme.panel
        }
        Rectangle {
            anchors.fill: parent
            radius: 8
            color: "transparent"
            border.width: 1
            border.color: Theme.hairline
        }
    }

    Column {
        width: root.width - (root.model.shotSize.width > 0 ? root.model.shotSize.width + root.spacing : 0)
        spacing: 4
        Text {
            objectName: "askPageTitle"
            width: parent.width
            text: root.model.pageTitle
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: Theme.text2
        }
        Text {
            objectName: "askAddress"
            width: parent.width
            text: root.model.address
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: 11
            color: Theme.text4
        }
        Text {
            objectName: "askSelector"
            width: parent.width
            visible: root.model.hasPick
            text: root.model.selector
            textFormat: Text.PlainText
            wrapMode: Text.WrapAnywhere
            maximumLineCount: 2
            elide: Text.ElideRight
            font.family: Theme.monoFamily
            font.pointSize: 10.5 * 0.75
            color: Theme.text3
        }
        Text {
            objectName: "askQuote"
            width: parent.width
            visible: root.model.quote !== ""
            text: root.model.quote
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: 11
            color: Theme.text3
        }
    }
}
