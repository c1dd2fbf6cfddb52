import QtQuick
import QtQuick.Controls
import Varnel.Design

// One labelled single-line field of a sheet: the label above a borderless
// field on a rounded well. `edited` carries each change the person makes.
Column {
    id: root

    property string label
    property string placeholder
    property string text
    signal edited(string value)

    function forceActiveFocus() {
        input.forceActiveFocus()
        input.selectAll()
    }

    spacing: 5

    Text {
        text: root.label
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 11
        font.weight: Font.DemiBold
        color: Theme.text3
    }
    TextField {
        id: input
        objectName: root.objectName + "Field"
        width: root.width
        height: 30
        leftPadding: 10
        rightPadding: 10
        text: root.text
        placeholderText: root.placeholder
        placeholderTextColor: Theme.text4
        font.family: Theme.fontFamily
        font.pixelSize: 13
        color: Theme.text
        selectByMouse: true
        Accessible.name: root.label
        background: Rectangle {
            radius: 8
            color: Theme.well
        }
        onTextEdited: root.edited(text)

        FocusRing {
            objectName: "focusRing"
            anchors.fill: parent
            shapeRadius: (input.background as Rectangle)?.radius ?? 0
            control: input
        }
    }
}
