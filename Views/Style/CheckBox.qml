import QtQuick
import QtQuick.Templates as T
import Varnel.Design

// Every check box of the app: the design kit's box, drawn in the design's
// colours for the appearance shown, with its label beside it as plain text
// in the design's font (never read as markup), cut at the end when the box
// is narrower than its label.
T.CheckBox {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)

    // Room for the focus ring around the box.
    padding: 3
    spacing: 6
    font.family: Theme.fontFamily
    font.pixelSize: 13
    palette.windowText: Theme.text

    indicator: CheckIndicator {
        x: control.text ? (control.mirrored ? control.width - width - control.rightPadding : control.leftPadding)
                        : control.leftPadding + (control.availableWidth - width) / 2
        y: control.topPadding + (control.availableHeight - height) / 2
        control: control
    }

    contentItem: Text {
        leftPadding: control.indicator && !control.mirrored ? control.indicator.width + (control.text ? control.spacing : 0) : 0
        rightPadding: control.indicator && control.mirrored ? control.indicator.width + (control.text ? control.spacing : 0) : 0

        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: control.palette.windowText
        opacity: control.enabled ? 1 : 0.5
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }
}
