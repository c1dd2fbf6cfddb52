import QtQuick
import QtQuick.Templates as T
import Varnel.Design

// The tooltip of every control, in the design's colours for the appearance
// shown: a raised plate with a hairline edge and the words in the text
// colour. The words are shown exactly as they are, never read as markup
// (task titles and paths come from outside).
T.ToolTip {
    id: control

    x: parent ? (parent.width - implicitWidth) / 2 : 0
    y: -implicitHeight - 4

    implicitWidth: Math.min(360, Math.max(implicitBackgroundWidth + leftInset + rightInset,
                                          contentWidth + leftPadding + rightPadding))
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)

    margins: 6
    topPadding: 5
    bottomPadding: 5
    leftPadding: 8
    rightPadding: 8
    font.family: Theme.fontFamily
    font.pixelSize: 11

    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent | T.Popup.CloseOnReleaseOutsideParent

    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        wrapMode: Text.Wrap
        color: Theme.text
    }

    background: Rectangle {
        objectName: "toolTipPlate"
        radius: 6
        color: Theme.raised
        border.width: 1
        border.color: Theme.hairline
    }
}
