import QtQuick
import QtQuick.Controls.Fusion as Fusion

// A menu row whose label is plain text: rows name projects, branches, files
// and agents, and Fusion's own label would read "<b>" or "<img>" in such a
// name as markup. Laid out as Fusion's label (no icons in this app's menus).
Fusion.MenuItem {
    id: control

    contentItem: Text {
        readonly property real arrowPadding: control.subMenu && control.arrow ? control.arrow.width + control.spacing : 0
        readonly property real indicatorPadding: control.checkable && control.indicator ? control.indicator.width + control.spacing : 0
        leftPadding: !control.mirrored ? indicatorPadding : arrowPadding
        rightPadding: control.mirrored ? indicatorPadding : arrowPadding

        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: control.down || control.highlighted ? control.palette.highlightedText : control.palette.text
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }
}
